// The transport's time-outs against a peer that never answers (a bound socket on
// 127.0.8.N:161 that reads nothing): a wait of N seconds lasts N seconds, and a step of the
// wall clock neither ends it early nor stretches it. The wall clock is stepped by a hook on
// clock_gettime in this program: while it is armed, every calendar reading after the first
// is an hour behind.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <string>

#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

std::atomic<bool> step_armed{false};
std::atomic<int> calendar_reads{0};

using clock_gettime_fn = int (*)(clockid_t, timespec*);

clock_gettime_fn host_clock_gettime() {
    static auto fn = reinterpret_cast<clock_gettime_fn>(dlsym(RTLD_NEXT, "clock_gettime"));
    return fn;
}

}  // namespace

// Every call of clock_gettime in this program comes here first.
extern "C" int clock_gettime(clockid_t id, timespec* ts) {
    int rc = host_clock_gettime()(id, ts);
    if (rc == 0 && id == CLOCK_REALTIME && step_armed.load() && calendar_reads++ > 0) {
        ts->tv_sec -= 3600;
    }
    return rc;
}

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class WaitClock : public ::testing::Test {
protected:
    // A silent peer on 127.0.8.n:161 and a request sent to it, so that the wait that
    // follows is one for its reply.
    void send_to_silent_peer(uint8_t n) {
        peer_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(peer_, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(161);
        sa.sin_addr.s_addr = htonl(0x7F000800u | n);
        ASSERT_EQ(::bind(peer_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        addr_[0] = 127;
        addr_[1] = 0;
        addr_[2] = 8;
        addr_[3] = n;
        pdu request{};
        request.req_id = 41;
        request.vars.count = 1;
        const uint32_t name[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
        request.vars.binds[0].name.count = 9;
        for (int i = 0; i < 9; ++i) request.vars.binds[0].name.subid[i] = name[i];
        request.vars.binds[0].value.type = VT_NULL;
        const auto* community = reinterpret_cast<const uint8_t*>("public");
        ASSERT_GT(snmpsend(PDU_GET, 41, addr_, "snmp", &request, community, 6, 5), 0);
    }
    int16_t receive(int32_t timeout) {
        int32_t awaited = 41;
        pdu_release(&reply_);
        return snmprecv(nullptr, "snmp", &awaited, nullptr, 0, nullptr, &reply_, SNMP_OUTPUT_BUDGET,
                        timeout);
    }
    void TearDown() override {
        step_armed = false;
        alarm(0);
        pdu_release(&reply_);
        snmpclose();
        if (peer_ >= 0) ::close(peer_);
    }

    uint8_t addr_[4]{};
    int peer_ = -1;
    pdu reply_{};
};

// A wait counted on the calendar clock's whole seconds ended at the next tick after the
// last second began: 0 to 1 s short of its time-out.
TEST_F(WaitClock, WaitLastsItsWholeTimeout) {
    send_to_silent_peer(1);
    for (int32_t timeout : {1, 2}) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(receive(timeout), COM_ERR_RECV_TIMEOUT);
        EXPECT_GE(seconds_since(start), timeout) << "a wait of " << timeout << " s";
    }
}

// The calendar clock an hour back just after the wait began: a wait counted on it would go
// on for an hour (the alarm ends the program long before). The engine-time estimate's
// seconds do not go back either.
TEST_F(WaitClock, WallClockStepBackDoesNotStretchAWait) {
    send_to_silent_peer(2);
    int64_t seconds_before = trans_now();
    calendar_reads = 0;
    step_armed = true;
    alarm(60);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receive(2), COM_ERR_RECV_TIMEOUT);
    EXPECT_GE(seconds_since(start), 2.0);
    EXPECT_GE(trans_now(), seconds_before + 2);
    step_armed = false;
    alarm(0);
}

// The hook itself: the calendar clock does step back while armed.
TEST_F(WaitClock, HookStepsTheCalendarClockBack) {
    calendar_reads = 0;
    step_armed = true;
    timespec first{}, second{};
    clock_gettime(CLOCK_REALTIME, &first);
    clock_gettime(CLOCK_REALTIME, &second);
    step_armed = false;
    EXPECT_LE(second.tv_sec, first.tv_sec - 3599);
}

}  // namespace
