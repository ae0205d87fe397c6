// A datagram out and back on loopback through the socket layer and the host kernel.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include "net/socket.h"
#include "net/socktab_internal.h"

namespace {

constexpr uint32_t loopback = 0x0100007Fu;  // 127.0.0.1 in memory order

// The port is given in host order and swapped here; the address must already be in network order,
// as the loopback constant is.
net::sockaddr_in inet(uint32_t addr, uint16_t port_host) {
    net::sockaddr_in sa{};
    sa.sin_family = net::family_inet;
    sa.sin_port = net::htons(port_host);
    sa.sin_addr = addr;
    return sa;
}

int16_t bound_socket() {
    int16_t s = net::socket(net::family_inet, net::sock_dgram, net::proto_udp);
    EXPECT_GE(s, 0);
    // Port 0 lets the kernel pick a free port, which local_port then reports.
    net::sockaddr_in local = inet(loopback, 0);
    EXPECT_EQ(net::bsd_bind(s, &local, 16), 0);
    return s;
}

// The port the kernel chose when the socket was bound to port 0.
uint16_t local_port(int16_t s) {
    // The entry keeps the port in host order. That is why inet() takes it as it is, while a
    // received sin_port goes through htons before the comparison.
    return net::slot_entry(s)->block.local_port;
}

// User and system time of the whole process, in seconds.
double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

TEST(Loopback, DatagramGoesOutAndComesBackWithItsSource) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    ASSERT_NE(local_port(rx), 0);
    ASSERT_NE(local_port(tx), 0);

    // A select set is a mask with one bit for each descriptor, and the first argument of select is
    // the highest descriptor plus one.
    uint32_t wset = 1u << tx;
    net::timeval limit{5, 0};
    ASSERT_EQ(net::select(static_cast<int16_t>(tx + 1), nullptr, &wset, nullptr, &limit), 1);
    EXPECT_EQ(wset, 1u << tx);

    const char message[] = "hello, agent";
    net::sockaddr_in dest = inet(loopback, local_port(rx));
    // The size includes the terminator, 13 bytes for "hello, agent", so the received bytes can be
    // compared as a string.
    ASSERT_EQ(net::sendto(tx, message, sizeof message, 0, &dest, 16),
              static_cast<int32_t>(sizeof message));

    uint32_t rset = 1u << rx;
    ASSERT_EQ(net::select(static_cast<int16_t>(rx + 1), &rset, nullptr, nullptr, &limit), 1);
    EXPECT_EQ(rset, 1u << rx);

    // Static storage keeps the 65507 bytes off the stack.
    static char buf[65507];
    net::sockaddr_in from{};
    // The marker shows later that the padding of the address is not written.
    std::memset(from.sin_zero, 0x5A, sizeof from.sin_zero);
    // The length goes in as 0 and comes back as 16, so its value on entry does not limit the
    // address that is stored.
    int16_t fromlen = 0;
    ASSERT_EQ(net::bsd_recvfrom(rx, buf, sizeof buf, 0, &from, &fromlen),
              static_cast<int32_t>(sizeof message));
    EXPECT_STREQ(buf, message);
    EXPECT_EQ(fromlen, 16);
    EXPECT_EQ(from.sin_family, net::family_inet);
    EXPECT_EQ(from.sin_addr, loopback);
    EXPECT_EQ(net::htons(from.sin_port), local_port(tx));
    EXPECT_EQ(from.sin_zero[0], 0x5A);  // left as it was

    // Nothing more pending: the read would block.
    EXPECT_EQ(net::bsd_recvfrom(rx, buf, sizeof buf, 0, &from, &fromlen), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);

    EXPECT_EQ(net::shutdown(tx, 2), 0);
    EXPECT_EQ(net::sock_close(tx), 0);
    EXPECT_EQ(net::sock_close(rx), 0);
}

TEST(Loopback, LargestDatagramArrivesWhole) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    // 65507 is the most that UDP over IPv4 carries: 65535 less 20 bytes of IP header and 8 of UDP
    // header.
    static char out[65507], in[65507];
    // The pattern steps by 7 and repeats only after 256 bytes, so lost or shifted bytes would show
    // in the comparison.
    for (size_t i = 0; i < sizeof out; ++i) out[i] = static_cast<char>(i * 7);
    net::sockaddr_in dest = inet(loopback, local_port(rx));
    ASSERT_EQ(net::sendto(tx, out, sizeof out, 0, &dest, 16), 65507);
    uint32_t rset = 1u << rx;
    net::timeval limit{5, 0};
    ASSERT_EQ(net::select(static_cast<int16_t>(rx + 1), &rset, nullptr, nullptr, &limit), 1);
    // Both source arguments may be null when the caller does not want the sender's address.
    ASSERT_EQ(net::bsd_recvfrom(rx, in, sizeof in, 0, nullptr, nullptr), 65507);
    EXPECT_EQ(std::memcmp(in, out, sizeof out), 0);
    // One octet more than UDP can carry is not taken.
    static char big[65508];
    EXPECT_EQ(net::sendto(tx, big, sizeof big, 0, &dest, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EMSGSIZE);
}

// A wait on one socket reads the first datagram ahead; reads still see the datagrams in
// the order they came, a peek leaves one in place, and a short buffer cuts one off.
TEST(Loopback, DatagramReadByTheWaitComesFirstAndWhole) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    net::sockaddr_in dest = inet(loopback, local_port(rx));
    // Both datagrams are sent before the wait, so one can be read ahead while the other still lies
    // in the kernel.
    ASSERT_EQ(net::sendto(tx, "first", 6, 0, &dest, 16), 6);
    ASSERT_EQ(net::sendto(tx, "second", 7, 0, &dest, 16), 7);
    uint32_t rset = 1u << rx;
    net::timeval limit{5, 0};
    ASSERT_EQ(net::select(static_cast<int16_t>(rx + 1), &rset, nullptr, nullptr, &limit), 1);

    char buf[16] = {};
    net::sockaddr_in from{};
    int16_t fromlen = 0;
    ASSERT_EQ(net::bsd_recvfrom(rx, buf, sizeof buf, net::msg_peek, &from, &fromlen), 6);
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(net::htons(from.sin_port), local_port(tx));
    // Clearing the buffer makes the three bytes of the next read end in a zero; otherwise the "st"
    // left by the peek would follow them.
    std::memset(buf, 0, sizeof buf);
    // The two letters and the terminator that do not fit are dropped with the datagram, so the
    // next read starts at "second".
    ASSERT_EQ(net::bsd_recvfrom(rx, buf, 3, 0, &from, &fromlen), 3);
    EXPECT_STREQ(buf, "fir");
    ASSERT_EQ(net::bsd_recvfrom(rx, buf, sizeof buf, 0, &from, &fromlen), 7);
    EXPECT_STREQ(buf, "second");
    EXPECT_EQ(net::bsd_recvfrom(rx, buf, sizeof buf, 0, &from, &fromlen), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);
    EXPECT_EQ(net::sock_close(tx), 0);
    EXPECT_EQ(net::sock_close(rx), 0);
}

// A datagram read ahead for a socket that is then closed is gone with it: the next socket,
// which gets the same number, finds nothing waiting.
TEST(Loopback, DatagramReadAheadGoesWithItsSocket) {
    int16_t rx = bound_socket();
    int16_t tx = bound_socket();
    net::sockaddr_in dest = inet(loopback, local_port(rx));
    ASSERT_EQ(net::sendto(tx, "stale", 6, 0, &dest, 16), 6);
    uint32_t rset = 1u << rx;
    net::timeval limit{5, 0};
    ASSERT_EQ(net::select(static_cast<int16_t>(rx + 1), &rset, nullptr, nullptr, &limit), 1);
    // The socket is closed after the wait and without a read, so the datagram is still held for it
    // at this point.
    EXPECT_EQ(net::sock_close(rx), 0);

    int16_t again = bound_socket();
    // The test proves something only if the number is used again, so a different number stops it
    // here.
    ASSERT_EQ(again, rx);
    char buf[16];
    EXPECT_EQ(net::bsd_recvfrom(again, buf, sizeof buf, 0, nullptr, nullptr), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);
    rset = 1u << again;
    // A wait of 500 microseconds is enough to show that the new socket is not reported as
    // readable.
    limit = net::timeval{0, 500};
    EXPECT_EQ(net::select(static_cast<int16_t>(again + 1), &rset, nullptr, nullptr, &limit), 0);
    EXPECT_EQ(net::sock_close(tx), 0);
    EXPECT_EQ(net::sock_close(again), 0);
}

TEST(Loopback, SelectWaitingOneSecondUsesLittleProcessorTime) {
    int16_t s = bound_socket();
    uint32_t rset = 1u << s;
    net::timeval limit{1, 0};
    double before = cpu_seconds();
    EXPECT_EQ(net::select(static_cast<int16_t>(s + 1), &rset, nullptr, nullptr, &limit), 0);
    // A loop that polled for the whole second would use close to one second of processor time; the
    // bound of 0.1 leaves room for the work around the wait.
    EXPECT_LT(cpu_seconds() - before, 0.1);
    // On a timeout the set comes back empty.
    EXPECT_EQ(rset, 0u);
}

}  // namespace
