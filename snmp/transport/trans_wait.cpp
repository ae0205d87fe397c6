// One pass of a transport wait, and the clock its time-out is counted on. The clock is the
// host's monotonic one, read to the nanosecond: a wait of N seconds lasts N seconds from
// its start, neither ending at the next whole second before that nor stretched by a step
// of the wall clock. The host waits in select until the socket is ready, a signal
// (SIGINT) interrupts it, or the time-out ends; so a wait costs no CPU and ends on time.
#include <ctime>
#include "platform/dos.h"
#include "snmp/transport/trans_internal.h"

namespace {

constexpr int64_t NANOS_PER_SECOND = 1000000000;
constexpr int64_t NANOS_PER_MICRO = 1000;
// A pass waits no longer than this; the caller's loop passes again.
constexpr int64_t PASS_MAX = 86400 * NANOS_PER_SECOND;

// Keyboard-status poll: on DOS it gave the console's break check its chance during a
// wait; on the host it does nothing, since SIGINT interrupts the host wait by itself.
void poll_keyboard() {
    platform::keyboard_poll();
}

// The end of a wait of timeout seconds begun at start (a trans_clock_ns reading).
int64_t deadline_of(int64_t start, int32_t timeout) {
    return start + static_cast<int64_t>(timeout) * NANOS_PER_SECOND;
}

// Time limit reaching to the deadline, in microseconds rounded up (select counts
// milliseconds of its own; a pass that wakes a little early is followed by a short one).
net::timeval until_deadline(int64_t deadline) {
    int64_t left = deadline - trans_clock_ns();
    net::timeval tv{};
    if (left <= 0) return tv;
    if (left > PASS_MAX) left = PASS_MAX;
    int64_t micros = (left + NANOS_PER_MICRO - 1) / NANOS_PER_MICRO;
    tv.tv_sec = static_cast<int32_t>(micros / 1000000);
    tv.tv_usec = static_cast<uint32_t>(micros % 1000000);
    return tv;
}

}  // namespace

int64_t trans_clock_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * NANOS_PER_SECOND + ts.tv_nsec;
}

int64_t trans_now() {
    return trans_clock_ns() / NANOS_PER_SECOND;
}

int64_t trans_elapsed(int64_t start) {
    int64_t passed = trans_clock_ns() - start;
    return passed > 0 ? passed / NANOS_PER_SECOND : 0;
}

bool trans_send_pass(int16_t sock, bool first, int64_t start, int32_t timeout) {
    if (!first) return trans_wait_pass(sock, true, start, timeout);
    poll_keyboard();
    return true;
}

bool trans_wait_pass(int16_t sock, bool for_write, int64_t start, int32_t timeout) {
    if (sock < 0 || sock > 31) {
        poll_keyboard();
        return false;  // no bit in a 32-bit readiness set
    }
    uint32_t bit = 1u << sock;
    uint32_t set = bit;
    net::timeval limit = until_deadline(deadline_of(start, timeout));
    int16_t n = net::select(static_cast<int16_t>(sock + 1), for_write ? nullptr : &set,
                            for_write ? &set : nullptr, nullptr, &limit);
    poll_keyboard();
    return n > 0 && (set & bit) != 0;
}
