// How the socket operations translate kernel failures, and the connected, listening and
// lingering paths that the host kernel never reaches, against a stand-in kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/socktab_internal.h"
#include "platform/intr.h"
#include "platform/realmem.h"

namespace {

constexpr uint8_t fake_vector = 0x30;

// The stand-in fails the one function it is told to fail, and records every call.
uint8_t failing_function = 0;
// Handed back in al together with the carry flag when failing_function is called.
uint8_t fail_code = 0;
int32_t short_count = -1;  // net_write/net_writeto take this many bytes when >= 0
// Copies of the registers as they were on entry. Pointers in them may be stale once the call is
// over.
std::vector<platform::int_regs> calls;
int16_t next_desc = 0;
ostrel::endpoint_block written_to;  // the block of the last net_writeto

void fake_kernel(platform::int_regs& r) {
    // Recording comes before the failure check, so a call that fails is listed too.
    calls.push_back(r);
    if (r.function == ostrel::fn_writeto && r.es != nullptr) {
        // The block belongs to the caller and is copied now, because the recorded register holds
        // just its address.
        std::memcpy(&written_to, r.es, sizeof written_to);
    }
    if (r.function == failing_function) {
        r.carry = true;
        r.al = fail_code;
        r.ah = 0;
        return;
    }
    switch (r.function) {
    // Descriptors count up from 0 in each test, since SetUp resets the counter.
    case ostrel::fn_getdesc: r.ax = next_desc++; break;
    case ostrel::fn_write:
    // Without a short count the whole length in cx is reported as taken.
    case ostrel::fn_writeto: r.ax = short_count >= 0 ? short_count : r.cx; break;
    case ostrel::fn_read: {
        auto* block = static_cast<ostrel::endpoint_block*>(r.es);
        if (block) *block = ostrel::endpoint_block{0x0100007Fu, 4321, 0, 0};
        r.cx = 0;
        break;
    }
    default: r.ax = 0; break;
    }
}

class Mapping : public testing::Test {
protected:
    void SetUp() override {
        failing_function = 0;
        fail_code = 0;
        short_count = -1;
        calls.clear();
        next_desc = 0;
        written_to = ostrel::endpoint_block{};
        platform::realmem mem = platform::make_realmem();
        // The signature "TCPTSR" lies 3 bytes into the handler's segment. It and the vector must
        // be in place before detect_kernel looks through this memory.
        platform::map_bytes(mem, 0x2000, 0, {0, 0, 0, 'T', 'C', 'P', 'T', 'S', 'R'});
        platform::write_vector(mem, fake_vector, 0x2000, 0);
        platform::set_int_handler(fake_vector, fake_kernel);
        net::detect_kernel(mem);
    }

    static void fail(uint8_t function, uint8_t code) {
        failing_function = function;
        fail_code = code;
        calls.clear();
    }

    static int16_t bound(int16_t type = net::sock_dgram) {
        int16_t s = net::socket(2, type, 0);
        net::sockaddr_in local{};
        local.sin_family = 2;
        // The port follows the descriptor, so that two sockets in one test do not ask for the same
        // one.
        local.sin_port = net::htons(static_cast<uint16_t>(1000 + s));
        EXPECT_EQ(net::bsd_bind(s, &local, 16), 0);
        return s;
    }

    static int16_t connected_stream() {
        int16_t s = bound(net::sock_stream);
        // The state bit is set by hand, without a connect call to the kernel.
        net::slot_entry(s)->state |= net::ss_connected;
        return s;
    }
};

// One row of a translation table: the code the kernel returns and the net_errno the caller should
// see.
struct code_errno {
    uint8_t code;
    int16_t err;  // -1: unmapped
};

TEST_F(Mapping, BindConnectFailures) {
    const code_errno rows[] = {{1, 48}, {3, 55}, {4, 57}, {22, 39}, {9, -1}};
    for (const code_errno& r : rows) {
        // Each row binds a new socket, so no state from the row before can affect it.
        int16_t s = net::socket(2, 2, 0);
        // Binding reaches the kernel through its connect function, so that is the one to fail.
        fail(ostrel::fn_connect, r.code);
        net::sockaddr_in local{};
        local.sin_family = 2;
        local.sin_port = net::htons(static_cast<uint16_t>(2000 + r.code));
        testing::internal::CaptureStderr();
        EXPECT_EQ(net::bsd_bind(s, &local, 16), -1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(net::net_errno, r.err) << int(r.code);
        // A code with a translation is silent. One without, such as 9, leaves net_errno at -1 and
        // prints a line with the kernel's text.
        EXPECT_EQ(err, r.err == -1 ? "bsd_bind: net_connect: Network unreachable\n" : "");
        net::sock_close(s);
    }
}

TEST_F(Mapping, SendtoFailuresArePrintedNever) {
    const code_errno rows[] = {{7, 49}, {19, 58}, {21, 35}, {10, -1}};
    int16_t s = bound();
    net::sockaddr_in dest{};
    dest.sin_family = 2;
    for (const code_errno& r : rows) {
        fail(ostrel::fn_writeto, r.code);
        testing::internal::CaptureStderr();
        EXPECT_EQ(net::sendto(s, "abc", 3, 0, &dest, 16), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(net::net_errno, r.err) << int(r.code);
    }
    fail(0, 0);
    short_count = 2;
    EXPECT_EQ(net::sendto(s, "abc", 3, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EMSGSIZE);
    short_count = -1;
}

TEST_F(Mapping, SendtoBroadcastOptionAddsItsFlag) {
    int16_t s = bound();
    // The option is set directly in the entry; the flags that sendto passes to the kernel are then
    // read from dx.
    net::slot_entry(s)->options |= net::so_broadcast;
    fail(0, 0);
    net::sockaddr_in dest{};
    dest.sin_family = 2;
    EXPECT_EQ(net::sendto(s, "a", 1, 4, &dest, 16), 1);
    EXPECT_EQ(calls.back().dx, 0x88);
}

TEST_F(Mapping, SendtoOnConnectedSocket) {
    int16_t s = bound();
    net::slot_entry(s)->state |= net::ss_connected;
    net::sockaddr_in dest{};
    dest.sin_family = 2;
    // A destination is refused once the socket has a peer, even with a valid address; a null one
    // sends to that peer.
    EXPECT_EQ(net::sendto(s, "a", 1, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EISCONN);
    fail(0, 0);
    EXPECT_EQ(net::sendto(s, "a", 1, 0, nullptr, 0), 1);  // to the peer: an all-zero block
    EXPECT_EQ(calls.back().function, ostrel::fn_writeto);
    EXPECT_EQ(written_to.remote_addr, 0u);
    EXPECT_EQ(written_to.remote_port, 0);
    EXPECT_EQ(written_to.local_port, 0);
    // The protocol is the one field of the block that is filled in: 17 is UDP.
    EXPECT_EQ(written_to.protocol, 17);
}

TEST_F(Mapping, SendOnConnectedStream) {
    // Code 21 becomes 35 on a stream, while sendto on a datagram socket leaves it unmapped.
    const code_errno rows[] = {{3, 55}, {19, 58}, {20, 52}, {21, 35}, {26, 57}, {13, -1}};
    int16_t s = connected_stream();
    for (const code_errno& r : rows) {
        fail(ostrel::fn_write, r.code);
        testing::internal::CaptureStderr();
        EXPECT_EQ(net::bsd_send(s, "abc", 3, 0), -1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(net::net_errno, r.err) << int(r.code);
        EXPECT_EQ(err, r.err == -1 ? "bsd_send: net_write: Timeout\n" : "");
    }
    fail(0, 0);
    EXPECT_EQ(net::bsd_send(s, "abc", 3, 1), 3);  // urgent data on a stream
    EXPECT_EQ(calls.back().dx, 0x01);
    testing::internal::CaptureStdout();
    // 0x22 is 0x20 + 0x2. Each bit that is not supported gets its own line on standard output, the
    // low one first, and the data is still sent.
    EXPECT_EQ(net::bsd_send(s, "abc", 3, 0x22), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "send: discarding option x2\nsend: discarding option x20\n");
    short_count = 1;
    EXPECT_EQ(net::bsd_send(s, "abc", 3, 0), 1);  // a stream may take part
    short_count = -1;
    // sendto on a stream is bsd_send.
    EXPECT_EQ(net::sendto(s, "abc", 3, 0, nullptr, 99), 3);
    EXPECT_EQ(calls.back().function, ostrel::fn_write);
}

TEST_F(Mapping, RecvfromFailures) {
    // Both receive calls use the same translation and differ in the name they print. Code 19 is
    // absent because it means the end of the data, not an error.
    const code_errno rows[] = {{20, 52}, {21, 35}, {26, 57}, {5, -1}};
    int16_t s = bound();
    char buf[4];
    for (const code_errno& r : rows) {
        fail(ostrel::fn_read, r.code);
        testing::internal::CaptureStderr();
        EXPECT_EQ(net::bsd_recvfrom(s, buf, 4, 0, nullptr, nullptr), -1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(net::net_errno, r.err) << int(r.code);
        EXPECT_EQ(err, r.err == -1 ? "bsd_recvfrom: net_read: Illegal operation\n" : "");
        testing::internal::CaptureStderr();
        EXPECT_EQ(net::bsd_recv(s, buf, 4, 0), -1);
        err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(net::net_errno, r.err) << int(r.code);
        EXPECT_EQ(err, r.err == -1 ? "bsd_recv: net_read: Illegal operation\n" : "");
    }
}

TEST_F(Mapping, EndOfReceiveIsZeroWithTheSourceAsLeft) {
    int16_t s = bound();
    fail(ostrel::fn_read, 19);
    char buf[4];
    net::sockaddr_in from{};
    int16_t fromlen = 0;
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 4, 0, &from, &fromlen), 0);
    EXPECT_EQ(from.sin_family, 2);
    EXPECT_EQ(from.sin_addr, 0u);  // the block as the kernel left it: zero here
    EXPECT_EQ(fromlen, 16);
    EXPECT_EQ(net::bsd_recv(s, buf, 4, 0), 0);
}

TEST_F(Mapping, RecvfromGivesTheSourceInNetworkOrder) {
    int16_t s = bound();
    fail(0, 0);
    char buf[4];
    net::sockaddr_in from{};
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 4, 0, &from, nullptr), 0);
    EXPECT_EQ(from.sin_addr, 0x0100007Fu);
    // The kernel's block holds the port in host order, so it must be swapped on its way into
    // sin_port.
    EXPECT_EQ(net::htons(from.sin_port), 4321);
}

TEST_F(Mapping, SelectSeesEndedStreamsAndPendingConnections) {
    int16_t st = connected_stream();
    int16_t ls = bound(net::sock_stream);
    net::socket_entry* l = net::slot_entry(ls);
    l->state |= net::ss_listening;
    // A count of waiting connections is enough to make a listening socket readable; no list is
    // needed for that.
    l->pending_count = 1;
    fail(ostrel::fn_read, 20);  // the probe: the connection was reset
    uint32_t r = (1u << st) | (1u << ls), w = 1u << st, e = 1u << st;
    net::timeval now{0, 0};
    // The stream is set in all three masks and the listener in one, four bits together, but the
    // result is 2. The zero limit makes this a check without waiting.
    EXPECT_EQ(net::select(32, &r, &w, &e, &now), 2);
    EXPECT_EQ(r, (1u << st) | (1u << ls));
    EXPECT_EQ(w, 1u << st);
    EXPECT_EQ(e, 1u << st);
    // This refers to an element of calls, so it has to be used before the next fail() empties the
    // list.
    const platform::int_regs& probe = calls.back();
    EXPECT_EQ(probe.function, ostrel::fn_read);
    EXPECT_EQ(probe.dx, 0x42);
    // Zero length and null pointers mean that the probe asks about the connection without taking
    // data from it.
    EXPECT_EQ(probe.cx, 0);
    EXPECT_EQ(probe.ds, nullptr);
    EXPECT_EQ(probe.es, nullptr);
    // A stream that would merely block is not ready, so the result is 0.
    fail(ostrel::fn_read, 21);  // would block: still alive
    r = 1u << st;
    EXPECT_EQ(net::select(32, &r, nullptr, nullptr, &now), 0);
}

TEST_F(Mapping, ShutdownOfConnectedStreamEndsSending) {
    int16_t s = connected_stream();
    fail(0, 0);
    EXPECT_EQ(net::shutdown(s, 1), 0);
    // Ending the sending side goes to the kernel as its end-of-file function, and a later send is
    // refused with NET_ESHUTDOWN.
    EXPECT_EQ(calls.back().function, ostrel::fn_eof);
    EXPECT_EQ(net::bsd_send(s, "a", 1, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ESHUTDOWN);
}

TEST_F(Mapping, CloseLingersAbortsAndDropsPendingConnections) {
    int16_t s = connected_stream();
    net::socket_entry* e = net::slot_entry(s);
    e->options |= net::so_linger;
    e->linger = 3;
    fail(0, 0);
    EXPECT_EQ(net::sock_close(s), 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, ostrel::fn_setopt);
    // The linger time is kept in seconds and passed in milliseconds: 3 becomes 3000. It has to be
    // set before the release.
    EXPECT_EQ(calls[0].value, 3000u);
    EXPECT_EQ(calls[1].function, ostrel::fn_release);

    int16_t ls = bound(net::sock_stream);
    e = net::slot_entry(ls);
    e->state |= net::ss_listening;
    e->options |= net::so_linger;
    // Linger switched on with a time of 0 asks for an abort in place of a wait, so no option call
    // is expected.
    e->linger = 0;
    // The list holds descriptor -7, then 9. The nodes come from new, and the test keeps no pointer
    // to them after the close.
    e->pending = new net::pending_conn{new net::pending_conn{nullptr, 9}, -7};
    e->pending_count = 2;
    calls.clear();
    EXPECT_EQ(net::sock_close(ls), 0);
    // Abort and release for the listener itself, then one call for each waiting connection in list
    // order. The exact count must hold before the entries are indexed.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, ostrel::fn_abort);
    EXPECT_EQ(calls[0].bx, ls);
    EXPECT_EQ(calls[1].function, ostrel::fn_release);
    EXPECT_EQ(calls[2].function, ostrel::fn_abort);
    EXPECT_EQ(calls[2].bx, 7);  // the absolute value
    EXPECT_EQ(calls[3].bx, 9);
}

TEST_F(Mapping, CheckdescFailureMeansNotASocket) {
    int16_t s = bound();
    // The check is made to fail after the bind, so the socket is valid in the table and it is the
    // kernel that no longer knows it.
    fail(ostrel::fn_checkdesc, 4);
    char buf[1];
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTSOCK);
    EXPECT_EQ(net::shutdown(s, 2), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTSOCK);
}

}  // namespace
