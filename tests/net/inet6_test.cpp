// IPv6 datagrams on ::1 through the socket layer and the host kernel, against a peer on
// the host's own sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "host_peer.h"
#include "net/socket.h"
#include "net/socktab_internal.h"

namespace {

constexpr uint8_t loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

net::sockaddr_in6 inet6(const uint8_t* addr, uint16_t port_host) {
    net::sockaddr_in6 sa{};
    sa.sin6_family = net::family_inet6;
    sa.sin6_port = net::htons(port_host);
    std::memcpy(sa.sin6_addr, addr, 16);
    return sa;
}

class Inet6 : public testing::Test {
protected:
    void SetUp() override {
        if (!host_has_ipv6_loopback()) GTEST_SKIP() << "no IPv6 loopback (::1) on this machine";
    }

    // A datagram socket of the layer bound to port 0 of ::.
    static int16_t bound_socket() {
        int16_t s = net::socket(net::family_inet6, net::sock_dgram, net::proto_udp);
        EXPECT_GE(s, 0);
        net::sockaddr_in6 any = inet6(loopback6, 0);
        std::memset(any.sin6_addr, 0, sizeof any.sin6_addr);
        EXPECT_EQ(net::bsd_bind(s, &any, 28), 0);
        return s;
    }

    static uint16_t local_port(int16_t s) { return net::slot_entry(s)->block.local_port; }

    static bool readable(int16_t s) {
        uint32_t rset = 1u << s;
        net::timeval limit{5, 0};
        return net::select(static_cast<int16_t>(s + 1), &rset, nullptr, nullptr, &limit) == 1 &&
               rset == 1u << s;
    }
};

TEST_F(Inet6, DatagramGoesOutAndComesBackWithItsSender) {
    int16_t s = bound_socket();
    ASSERT_NE(local_port(s), 0);
    uint16_t peer_port = 0;
    int peer = host_udp(true, peer_port);
    ASSERT_GE(peer, 0);

    net::sockaddr_in6 to = inet6(loopback6, peer_port);
    ASSERT_EQ(net::sendto(s, "ping6", 5, 0, &to, 28), 5);
    char got[16] = {};
    uint16_t from_port = 0;
    ASSERT_EQ(host_udp_recv(peer, got, sizeof got, from_port, 5000), 5);
    EXPECT_STREQ(got, "ping6");
    EXPECT_EQ(from_port, local_port(s));

    ASSERT_TRUE(host_udp_send(peer, true, "pong6!", 6, local_port(s)));
    ASSERT_TRUE(readable(s));
    char buf[64] = {};
    net::sockaddr_in6 from{};
    from.sin6_flowinfo = 0x5A5A5A5Au;
    int16_t fromlen = 28;
    ASSERT_EQ(net::bsd_recvfrom(s, buf, sizeof buf, 0, &from, &fromlen), 6);
    EXPECT_STREQ(buf, "pong6!");
    EXPECT_EQ(fromlen, 28);
    EXPECT_EQ(from.sin6_family, net::family_inet6);
    EXPECT_EQ(std::memcmp(from.sin6_addr, loopback6, 16), 0);
    EXPECT_EQ(net::htons(from.sin6_port), peer_port);
    EXPECT_EQ(from.sin6_scope_id, 0u);
    EXPECT_EQ(from.sin6_flowinfo, 0x5A5A5A5Au);  // left as it was

    EXPECT_EQ(net::bsd_recvfrom(s, buf, sizeof buf, 0, &from, &fromlen), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);
    EXPECT_EQ(net::sock_close(s), 0);
    host_close(peer);
}

// Without the wait's read ahead (the datagram is there before select) the sender is the
// same.
TEST_F(Inet6, SenderOfADatagramReadWithoutWaiting) {
    int16_t s = bound_socket();
    uint16_t peer_port = 0;
    int peer = host_udp(true, peer_port);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(host_udp_send(peer, true, "x", 1, local_port(s)));
    char buf[4];
    net::sockaddr_in6 from{};
    int16_t fromlen = 28;
    int32_t n = -1;
    for (int tries = 0; tries < 5000 && n < 0; ++tries) {
        n = net::bsd_recvfrom(s, buf, sizeof buf, 0, &from, &fromlen);
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(n, 1);
    EXPECT_EQ(net::htons(from.sin6_port), peer_port);
    EXPECT_EQ(std::memcmp(from.sin6_addr, loopback6, 16), 0);
    host_close(peer);
}

TEST_F(Inet6, OnlyFromDropsAnotherSender) {
    int16_t s = bound_socket();
    uint16_t wanted_port = 0, other_port = 0;
    int wanted = host_udp(true, wanted_port);
    int other = host_udp(true, other_port);
    ASSERT_GE(wanted, 0);
    ASSERT_GE(other, 0);
    net::sockaddr_in6 peer = inet6(loopback6, wanted_port);
    ASSERT_EQ(net::sock_only_from(s, &peer), 0);

    ASSERT_TRUE(host_udp_send(other, true, "stranger", 8, local_port(s)));
    ASSERT_TRUE(host_udp_send(wanted, true, "agent", 5, local_port(s)));
    ASSERT_TRUE(readable(s));
    char buf[16] = {};
    net::sockaddr_in6 from{};
    int16_t fromlen = 28;
    ASSERT_EQ(net::bsd_recvfrom(s, buf, sizeof buf, 0, &from, &fromlen), 5);
    EXPECT_STREQ(buf, "agent");
    EXPECT_EQ(net::htons(from.sin6_port), wanted_port);
    EXPECT_EQ(net::bsd_recvfrom(s, buf, sizeof buf, 0, &from, &fromlen), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);

    // Sends to the peer still go out, and from anyone again the stranger gets through.
    ASSERT_EQ(net::sendto(s, "q", 1, 0, &peer, 28), 1);
    uint16_t from_port = 0;
    EXPECT_EQ(host_udp_recv(wanted, buf, sizeof buf, from_port, 5000), 1);
    ASSERT_EQ(net::sock_only_from(s, nullptr), 0);
    ASSERT_TRUE(host_udp_send(other, true, "again", 5, local_port(s)));
    ASSERT_TRUE(readable(s));
    ASSERT_EQ(net::bsd_recvfrom(s, buf, sizeof buf, 0, &from, &fromlen), 5);
    EXPECT_EQ(net::htons(from.sin6_port), other_port);
    host_close(wanted);
    host_close(other);
}

// A datagram socket connected instead of bound: its sends go to the peer, and it reads
// the peer's replies without naming anyone.
TEST_F(Inet6, ConnectedDatagramSocket) {
    uint16_t peer_port = 0;
    int peer = host_udp(true, peer_port);
    ASSERT_GE(peer, 0);
    int16_t s = net::socket(net::family_inet6, net::sock_dgram, 0);
    net::sockaddr_in6 to = inet6(loopback6, peer_port);
    ASSERT_EQ(net::connect(s, &to, 28), 0);
    EXPECT_NE(local_port(s), 0);
    ASSERT_EQ(net::bsd_send(s, "hi", 2, 0), 2);
    char buf[8] = {};
    uint16_t from_port = 0;
    ASSERT_EQ(host_udp_recv(peer, buf, sizeof buf, from_port, 5000), 2);
    EXPECT_EQ(from_port, local_port(s));
    ASSERT_TRUE(host_udp_send(peer, true, "ok", 2, from_port));
    ASSERT_TRUE(readable(s));
    EXPECT_EQ(net::bsd_recv(s, buf, sizeof buf, 0), 2);
    EXPECT_EQ(net::connect(s, &to, 28), -1);
    EXPECT_EQ(net::net_errno, net::NET_EISCONN);
    EXPECT_EQ(net::sock_close(s), 0);
    host_close(peer);
}

TEST_F(Inet6, AddressesOfTheOtherFamilyAreRefused) {
    int16_t s6 = bound_socket();
    net::sockaddr_in v4{};
    v4.sin_family = net::family_inet;
    v4.sin_addr = 0x0100007Fu;
    v4.sin_port = net::htons(9);
    EXPECT_EQ(net::sendto(s6, "x", 1, 0, &v4, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EFAULT);
    EXPECT_EQ(net::sock_only_from(s6, &v4), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    // A sender's record needs room for an IPv6 address.
    char buf[4];
    net::sockaddr_in6 from{};
    int16_t short_len = 16;
    EXPECT_EQ(net::bsd_recvfrom(s6, buf, sizeof buf, 0, &from, &short_len), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);

    int16_t s4 = net::socket(net::family_inet, net::sock_dgram, 0);
    net::sockaddr_in6 v6 = inet6(loopback6, 0);
    EXPECT_EQ(net::bsd_bind(s4, &v6, 28), -1);
    EXPECT_EQ(net::net_errno, net::NET_EAFNOSUPPORT);
    int16_t other6 = net::socket(net::family_inet6, net::sock_dgram, 0);
    EXPECT_EQ(net::bsd_bind(other6, &v6, 16), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    EXPECT_EQ(net::socket(net::family_inet6, net::sock_raw, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ESOCKTNOSUPPORT);
}

}  // namespace
