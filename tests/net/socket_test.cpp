// Socket creation, binding, datagram transfer arguments, select, shutdown and close,
// against the host kernel (watched through its interrupt vector).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/socktab_internal.h"
#include "platform/intr.h"
#include "platform/ostrel.h"
#include "platform/realmem.h"

namespace {

// Drives the socket calls through their public interface and checks the outcome in up to three
// places: the returned value with net_errno, the socket's entry in the layer's table, and the
// registers that cross the kernel's interrupt vector. Tests that look at kernel traffic call
// watch_kernel first, which puts spy in the vector and empties the record; count_calls and
// last_call then read that record. bound_socket and inet build the usual starting point, a
// datagram socket on the loopback address whose port the kernel picks and port_of reads back.
constexpr uint32_t loopback = 0x0100007Fu;

// Every call that reaches the kernel, in order.
std::vector<platform::int_regs> calls;
ostrel::endpoint_block last_block;  // the block of the last net_writeto

// Stands in the vector in front of the real kernel entry and passes each call on, so the tests see
// true results. The registers are stored after the call and so hold its outcome as well.
void spy(platform::int_regs& r) {
    // The block is copied here because the stored registers keep just a pointer to it, which may
    // no longer be valid when a test looks.
    if (r.function == ostrel::fn_writeto && r.es != nullptr) {
        std::memcpy(&last_block, r.es, sizeof last_block);
    }
    platform::ostrel_interrupt(r);
    calls.push_back(r);
}

// The kernel is set up before spy goes into the vector, so its set-up calls are not recorded by
// this spy. Clearing last makes the counts start from zero at this point.
void watch_kernel() {
    net::ensure_kernel();
    platform::set_int_handler(platform::host_kernel_vector, spy);
    calls.clear();
}

int count_calls(uint8_t function) {
    int n = 0;
    for (const platform::int_regs& r : calls) n += r.function == function;
    return n;
}

// Searches from the newest record back. The pointer leads into calls, so it must be used before
// the next kernel call or watch_kernel, either of which can invalidate it.
const platform::int_regs* last_call(uint8_t function) {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->function == function) return &*it;
    }
    return nullptr;
}

net::sockaddr_in inet(uint32_t addr, uint16_t port) {
    net::sockaddr_in sa{};
    sa.sin_family = net::family_inet;
    // The port is given in host order and stored in network order, while the address is stored as
    // given and must already be in network order: 0x0100007F lies in little-endian memory as 7F 00
    // 00 01, which is 127.0.0.1.
    sa.sin_port = net::htons(port);
    sa.sin_addr = addr;
    return sa;
}

// Creates and binds in one step. Two datagram sockets that both still have port 0 conflict at
// bind, so a test needing several must finish one before it creates the next. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
int16_t bound_socket() {
    int16_t s = net::socket(2, 2, 17);
    EXPECT_GE(s, 0);
    net::sockaddr_in local = inet(loopback, 0);
    EXPECT_EQ(net::bsd_bind(s, &local, 16), 0);
    return s;
}

// Gives the port in host order, ready for inet. The socket must be open: slot_entry gives null for
// a closed one, and that is not checked here.
uint16_t port_of(int16_t s) {
    return net::slot_entry(s)->block.local_port;
}

TEST(Socket, ArgumentsAndTheirErrors) {
    struct row {
        int16_t domain, type, protocol, err;  // err 0: a socket
    };
    // Protocol 0 is accepted for types 1, 2 and 3. Otherwise type 2 takes 17, type 1 takes 6 and
    // type 3 takes 255 but not 17; a mismatch gives 41. Types 0 and 4 give 44, and domain 1 gives
    // 47 although its type and protocol would fit.
    const row rows[] = {
        {2, 2, 0, 0}, {2, 2, 17, 0}, {2, 2, 6, 41},  {1, 2, 17, 47}, {2, 4, 0, 44},  {2, 0, 0, 44},
        {2, 1, 0, 0}, {2, 1, 6, 0},  {2, 1, 17, 41}, {2, 3, 0, 0},   {2, 3, 255, 0}, {2, 3, 17, 41},
    };
    for (const row& r : rows) {
        // Cleared for each row, so that an error left by the row before cannot pass for this
        // one's.
        net::net_errno = 0;
        int16_t s = net::socket(r.domain, r.type, r.protocol);
        if (r.err == 0) {
            EXPECT_GE(s, 0) << r.domain << ' ' << r.type << ' ' << r.protocol;
            EXPECT_EQ(net::sock_close(s), 0);
        } else {
            EXPECT_EQ(s, -1);
            EXPECT_EQ(net::net_errno, r.err) << r.domain << ' ' << r.type << ' ' << r.protocol;
        }
    }
}

TEST(Socket, NewEntryIsFilledIn) {
    int16_t s = net::socket(2, 2, 0);
    ASSERT_GE(s, 0);
    const net::socket_entry* e = net::slot_entry(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->marker, -1);
    EXPECT_EQ(e->desc, s);
    EXPECT_EQ(e->state, net::ss_open);
    EXPECT_EQ(e->options, 0x40);
    EXPECT_EQ(e->base_flags, 0);
    EXPECT_EQ(e->family, 2);
    // The kernel's type number differs from the caller's: type 2 is stored as 3, the value that
    // bind later hands to the kernel in dx.
    EXPECT_EQ(e->ktype, 3);
    // Protocol 0 was asked for; the entry holds the default that was chosen for a datagram socket.
    EXPECT_EQ(e->block.protocol, 17);
}

TEST(Socket, AllDescriptorsHeldGivesEmfile) {
    std::vector<int16_t> held;
    // Needs all 32 descriptors free at the start, since every one of these calls must succeed.
    for (int i = 0; i < 32; ++i) held.push_back(net::socket(2, 3, 0));
    for (int16_t s : held) ASSERT_GE(s, 0);
    EXPECT_EQ(net::socket(2, 2, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_EMFILE);
    EXPECT_EQ(net::kernel_error, 23);
    EXPECT_EQ(net::sock_close(held[5]), 0);
    // The number just closed is the one free descriptor, so the new socket must get it.
    EXPECT_EQ(net::socket(2, 2, 0), held[5]);
}

TEST(Bind, BadLengthAndSecondBind) {
    int16_t s = net::socket(2, 2, 0);
    net::sockaddr_in local = inet(loopback, 0);
    EXPECT_EQ(net::bsd_bind(s, &local, 15), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    EXPECT_EQ(net::bsd_bind(s, &local, 16), 0);
    // The same valid address fails now because the socket is already bound.
    EXPECT_EQ(net::bsd_bind(s, &local, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    net::sockaddr_in other = local;
    other.sin_family = 1;
    // The socket is still bound here, yet the error is about the family: the address is checked
    // before the bound state. The null address below shows the same order.
    EXPECT_EQ(net::bsd_bind(s, &other, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EAFNOSUPPORT);
    EXPECT_EQ(net::bsd_bind(s, nullptr, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EFAULT);
    // 31 is a possible descriptor with no socket behind it, while -1 and 200 lie outside the
    // table; all three give the same error.
    EXPECT_EQ(net::bsd_bind(31, &local, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTSOCK);
    EXPECT_EQ(net::bsd_bind(-1, &local, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTSOCK);
    EXPECT_EQ(net::bsd_bind(200, &local, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTSOCK);
}

TEST(Bind, PortZeroConflictsWithAnotherUnboundSocket) {
    int16_t a = net::socket(2, 2, 0);
    int16_t b = net::socket(2, 2, 0);
    net::sockaddr_in local = inet(loopback, 0);
    // Neither socket has a port yet, so both entries hold 0. The layer's scan compares the
    // requested port 0 with the other entry's 0 and takes it for a port in use.
    EXPECT_EQ(net::bsd_bind(a, &local, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EADDRINUSE);
    EXPECT_EQ(net::bsd_bind(b, &local, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EADDRINUSE);
    // A stream socket is of another type: no conflict with it.
    EXPECT_EQ(net::sock_close(b), 0);
    int16_t st = net::socket(2, 1, 0);
    ASSERT_GE(st, 0);
    // Cleared so that the check after the bind shows that success does not touch it.
    net::net_errno = 0;
    EXPECT_EQ(net::bsd_bind(a, &local, 16), 0);
    EXPECT_EQ(net::net_errno, 0);  // the scan leaves it alone
    EXPECT_NE(port_of(a), 0);      // the kernel's choice
}

TEST(Bind, PortOfAnotherSocketIsInUse) {
    int16_t a = bound_socket();
    // Created after a has its port; with both still at port 0, binding a would have failed.
    int16_t b = net::socket(2, 2, 0);
    net::sockaddr_in same = inet(loopback, port_of(a));
    EXPECT_EQ(net::bsd_bind(b, &same, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EADDRINUSE);
    // A refused bind must not leave the socket marked as bound.
    EXPECT_EQ(net::slot_entry(b)->state & net::ss_bound, 0);
}

TEST(Bind, KernelAddressInUseMapsTo48) {
    int16_t a = bound_socket();
    int16_t b = net::socket(2, 2, 0);
    // With the scan on, the layer would refuse the port itself and the kernel's own answer would
    // not be seen.
    net::slot_entry(b)->options |= net::so_noscan;  // skip the layer's own scan
    watch_kernel();
    net::sockaddr_in same = inet(loopback, port_of(a));
    EXPECT_EQ(net::bsd_bind(b, &same, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EADDRINUSE);
    EXPECT_EQ(net::kernel_error, 1);
    // Binding a datagram socket reaches the kernel as fn_connect, with the kernel's type in dx.
    const platform::int_regs* c = last_call(ostrel::fn_connect);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dx, 3);
    // A failed bind leaves the socket created but not bound, with the values it was given.
    EXPECT_EQ(net::slot_entry(b)->state, net::ss_open);
    EXPECT_EQ(net::slot_entry(b)->block.local_port, port_of(a));
    EXPECT_EQ(net::slot_entry(b)->local_addr, loopback);
}

TEST(Bind, StreamAndRawSocketsOnlyFillTheEntry) {
    // Watching starts before the sockets exist, so the zero count below covers their creation and
    // both binds.
    watch_kernel();
    int16_t st = net::socket(2, 1, 0);
    int16_t raw = net::socket(2, 3, 0);
    net::sockaddr_in local = inet(loopback, 4000);
    EXPECT_EQ(net::bsd_bind(st, &local, 16), 0);
    EXPECT_EQ(net::bsd_bind(raw, &local, 16), 0);
    EXPECT_EQ(count_calls(ostrel::fn_connect), 0);
    EXPECT_EQ(net::slot_entry(st)->block.local_port, 4000);
    // They go no further on this kernel, and fail cleanly.
    char buf[4] = {};
    net::sockaddr_in dest = inet(loopback, 9);
    EXPECT_EQ(net::sendto(st, buf, 4, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTCONN);
    EXPECT_EQ(net::sendto(raw, buf, 4, 0, &dest, 16), -1);
    // For the raw socket net_errno becomes -1, not one of the named errors; the same value appears
    // after a failed kernel read in bsd_recvfrom.
    EXPECT_EQ(net::net_errno, -1);
    EXPECT_EQ(net::bsd_recv(st, buf, 4, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTCONN);
    testing::internal::CaptureStderr();
    EXPECT_EQ(net::bsd_recvfrom(raw, buf, 4, 0, nullptr, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "bsd_recvfrom: net_read: No address bound to descriptor\n");
    uint32_t rset = (1u << st) | (1u << raw);
    net::timeval now{0, 500};
    EXPECT_EQ(net::select(32, &rset, nullptr, nullptr, &now), 0);
    EXPECT_EQ(net::sock_close(st), 0);
    EXPECT_EQ(net::sock_close(raw), 0);
}

TEST(Sendto, UnknownFlagBitsArePrintedAndDropped) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    watch_kernel();
    net::sockaddr_in dest = inet(loopback, port_of(rx));
    char buf[3] = {'a', 'b', 'c'};
    testing::internal::CaptureStdout();
    EXPECT_EQ(net::sendto(tx, buf, 3, 2, &dest, 16), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "sendto: discarding option x2\n");
    EXPECT_EQ(last_call(ostrel::fn_writeto)->dx, 0);
    testing::internal::CaptureStdout();
    // 6 is 2 + 4: bit 2 is printed and dropped, and bit 4 reaches the kernel as 0x08 in dx.
    EXPECT_EQ(net::sendto(tx, buf, 3, 6, &dest, 16), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "sendto: discarding option x2\n");
    EXPECT_EQ(last_call(ostrel::fn_writeto)->dx, 0x08);
    testing::internal::CaptureStdout();
    // Each dropped bit gets its own line, lowest first: x10, then x8000.
    EXPECT_EQ(net::sendto(tx, buf, 3, 0x8010, &dest, 16), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "sendto: discarding option x10\nsendto: discarding option x8000\n");
    // Flag 1 is refused before the kernel is called, alone or together with a bit that would be
    // dropped, so this count must not change.
    int writes = count_calls(ostrel::fn_writeto);
    EXPECT_EQ(net::sendto(tx, buf, 3, 1, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EOPNOTSUPP);
    EXPECT_EQ(net::sendto(tx, buf, 3, 3, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EOPNOTSUPP);
    EXPECT_EQ(count_calls(ostrel::fn_writeto), writes);
    // The block carries the destination in host order and the socket's own port.
    EXPECT_EQ(last_block.remote_addr, loopback);
    EXPECT_EQ(last_block.remote_port, port_of(rx));
    EXPECT_EQ(last_block.local_port, port_of(tx));
    EXPECT_EQ(last_block.protocol, 17);
}

TEST(Sendto, DestinationChecks) {
    int16_t s = bound_socket();
    char buf[1] = {0};
    // A null destination with a short length counts as no destination, and the socket is not
    // connected. With length 16 the null pointer is a bad address instead, and so is a real
    // address with length 8.
    EXPECT_EQ(net::sendto(s, buf, 1, 0, nullptr, 8), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTCONN);
    net::sockaddr_in dest = inet(loopback, 9);
    EXPECT_EQ(net::sendto(s, buf, 1, 0, &dest, 8), -1);
    EXPECT_EQ(net::net_errno, net::NET_EFAULT);
    EXPECT_EQ(net::sendto(s, buf, 1, 0, nullptr, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EFAULT);
    net::sockaddr_in other = dest;
    other.sin_family = 3;
    EXPECT_EQ(net::sendto(s, buf, 1, 0, &other, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EAFNOSUPPORT);
    EXPECT_EQ(net::sendto(s, buf, -1, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    int16_t unbound = net::socket(2, 2, 0);
    EXPECT_EQ(net::sendto(unbound, buf, 1, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    // Kept to the end, because the socket cannot send after this.
    EXPECT_EQ(net::shutdown(s, 1), 0);
    EXPECT_EQ(net::sendto(s, buf, 1, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_ESHUTDOWN);
}

TEST(Recvfrom, AfterShutdownReceiveReturnsZeroAndLeavesTheSource) {
    int16_t s = bound_socket();
    EXPECT_EQ(net::shutdown(s, 0), 0);
    char buf[8];
    net::sockaddr_in from{};
    // A pattern in every byte shows any write to the source address; fromlen starts at 3 for the
    // same reason.
    std::memset(&from, 0x77, sizeof from);
    int16_t fromlen = 3;
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 8, 0, &from, &fromlen), 0);
    EXPECT_EQ(from.sin_family, 0x7777);
    EXPECT_EQ(fromlen, 3);
    EXPECT_EQ(net::bsd_recv(s, buf, 8, 0), 0);
    // Sending still works after how 0.
    net::sockaddr_in dest = inet(loopback, 9);
    EXPECT_EQ(net::sendto(s, buf, 1, 0, &dest, 16), 1);
}

TEST(Recvfrom, ArgumentsAndFlags) {
    int16_t s = net::socket(2, 2, 0);
    char buf[8];
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 8, 0, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);  // not bound
    net::sockaddr_in local = inet(loopback, 0);
    ASSERT_EQ(net::bsd_bind(s, &local, 16), 0);
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 8, 1, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_EOPNOTSUPP);
    watch_kernel();
    // The bit 0x100 does not reach the kernel: dx holds 0x02 alone. With nothing queued, the call
    // returns at once with an error instead of waiting.
    EXPECT_EQ(net::bsd_recvfrom(s, buf, 8, 2 | 0x100, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);
    EXPECT_EQ(last_call(ostrel::fn_read)->dx, 0x02);
    testing::internal::CaptureStderr();
    // A negative length is passed on and refused by the kernel, which gives a printed message and
    // net_errno -1, whereas sendto answers the same length with NET_EINVAL.
    EXPECT_EQ(net::bsd_recvfrom(s, buf, -1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "bsd_recvfrom: net_read: Bad argument to system call\n");
    EXPECT_EQ(net::net_errno, -1);
}

TEST(Recvfrom, PeekLeavesTheDatagram) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    net::sockaddr_in dest = inet(loopback, port_of(rx));
    ASSERT_EQ(net::sendto(tx, "xyz", 3, 0, &dest, 16), 3);
    uint32_t rset = 1u << rx;
    // Waits for the datagram to arrive, since the receive calls below do not wait.
    ASSERT_EQ(net::select(32, &rset, nullptr, nullptr, nullptr), 1);
    char buf[8] = {};
    // The peek returns all 3 bytes and keeps them queued. The read of 2 then takes the whole
    // datagram, so the third call finds nothing.
    EXPECT_EQ(net::bsd_recv(rx, buf, 8, net::msg_peek), 3);
    EXPECT_EQ(net::bsd_recv(rx, buf, 2, 0), 2);  // the rest of the datagram is dropped
    EXPECT_EQ(net::bsd_recv(rx, buf, 8, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);
}

TEST(Select, NfdsOutOfRange) {
    // The valid range is 1 to 32, one for each bit of a set; both neighbours of that range are
    // refused.
    EXPECT_EQ(net::select(0, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    EXPECT_EQ(net::select(33, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
}

TEST(Select, ShortLimitPollsOnce) {
    int16_t s = bound_socket();
    watch_kernel();
    uint32_t rset = 1u << s;
    net::timeval limit{0, 500};
    // s + 1 is the smallest count that still includes bit s.
    EXPECT_EQ(net::select(static_cast<int16_t>(s + 1), &rset, nullptr, nullptr, &limit), 0);
    EXPECT_EQ(rset, 0u);
    EXPECT_EQ(count_calls(ostrel::fn_poll), 1);
    EXPECT_EQ(last_call(ostrel::fn_poll)->bx, s);
}

TEST(Select, ReadableAndWritableCountsOnce) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    net::sockaddr_in dest = inet(loopback, port_of(rx));
    ASSERT_EQ(net::sendto(tx, "q", 1, 0, &dest, 16), 1);
    uint32_t want = 1u << rx;
    uint32_t rset = want, wset = want, eset = want;
    net::timeval limit{5, 0};
    // rx is ready in two sets but counts as one socket, so the result is 1 and not 2.
    EXPECT_EQ(net::select(32, &rset, &wset, &eset, &limit), 1);
    EXPECT_EQ(rset, want);
    EXPECT_EQ(wset, want);
    EXPECT_EQ(eset, 0u);
    // Two sockets ready count twice; sockets not asked about are not reported.
    uint32_t both = want | (1u << tx);
    wset = both;
    EXPECT_EQ(net::select(32, nullptr, &wset, nullptr, &limit), 2);
    EXPECT_EQ(wset, both);
    // rx is also writable but is not in the set now, so it must be neither counted nor added.
    wset = 1u << tx;
    EXPECT_EQ(net::select(32, nullptr, &wset, nullptr, nullptr), 1);
    EXPECT_EQ(wset, 1u << tx);
}

TEST(Select, WithoutLimitWaitsUntilReady) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    net::sockaddr_in dest = inet(loopback, port_of(rx));
    // The parent will block in select, so a second process has to send. The child inherits the
    // tables and the open socket behind tx, and the address was prepared before the fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        usleep(200 * 1000);
        net::sendto(tx, "late", 4, 0, &dest, 16);
        // _exit skips the exit handlers and the flushing of output buffers copied from the parent,
        // and keeps the child from running further tests.
        _exit(0);
    }
    uint32_t rset = 1u << rx;
    EXPECT_EQ(net::select(static_cast<int16_t>(rx + 1), &rset, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(rset, 1u << rx);
    char buf[8];
    EXPECT_EQ(net::bsd_recvfrom(rx, buf, 8, 0, nullptr, nullptr), 4);
}

TEST(Close, NumberWithoutSocketClosesTheFileHandle) {
    // Socket numbers and file handles share the same small integers. No socket is opened in this
    // test, so the number can only mean the file.
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(net::sock_close(static_cast<int16_t>(fd)), 0);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // gone
    EXPECT_EQ(net::sock_close(static_cast<int16_t>(fd)), -1);
}

TEST(Close, ReleasesTheKernelDescriptor) {
    int16_t s = bound_socket();
    watch_kernel();
    EXPECT_EQ(net::sock_close(s), 0);
    EXPECT_EQ(count_calls(ostrel::fn_release), 1);
    EXPECT_EQ(net::slot_entry(s), nullptr);
    char buf[1];
    EXPECT_EQ(net::bsd_recv(s, buf, 1, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTSOCK);
}

TEST(Shutdown, BadHow) {
    // The valid values of how are 0, 1 and 2; 2 ends both directions and clears both state bits.
    int16_t s = bound_socket();
    EXPECT_EQ(net::shutdown(s, 3), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    EXPECT_EQ(net::shutdown(s, -1), -1);
    EXPECT_EQ(net::shutdown(s, 2), 0);
    EXPECT_EQ(net::slot_entry(s)->state & (net::ss_may_send | net::ss_may_receive), 0);
}

TEST(SockIo, WriteOnUnconnectedDatagramSocketFails) {
    int16_t s = bound_socket();
    EXPECT_EQ(net::sock_write(s, "x", 1), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTCONN);
    char buf[4];
    // Reading needs no peer: the error is the empty queue, not the missing connection.
    EXPECT_EQ(net::sock_read(s, buf, 4), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);
}

TEST(SockIo, OtherNumbersAreFileHandles) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    EXPECT_EQ(net::sock_write(static_cast<int16_t>(pipefd[1]), "hey", 3), 3);
    // One byte more than is read, zeroed, so that the text is terminated for the comparison.
    char buf[4] = {};
    EXPECT_EQ(net::sock_read(static_cast<int16_t>(pipefd[0]), buf, 3), 3);
    EXPECT_STREQ(buf, "hey");
    ::close(pipefd[0]);
    ::close(pipefd[1]);
}

TEST(Send, RequiresAConnectedSocket) {
    int16_t s = bound_socket();
    EXPECT_EQ(net::bsd_send(s, "x", 1, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTCONN);
}

TEST(SockSleep, ReturnsZero) {
    EXPECT_EQ(net::sock_sleep(0), 0);
    // A negative time is no error; it gives the same 0 as a finished sleep.
    EXPECT_EQ(net::sock_sleep(-5), 0);
}

}  // namespace
