// Streams through the socket layer and the host kernel on 127.0.0.1 and ::1, against a
// listening peer on the host's own sockets: connect, send, receive in pieces, the peer's
// end, a reset and a refused connection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_peer.h"
#include "net/kernel_binding.h"
#include "net/socket.h"
#include "platform/intr.h"
#include "platform/ostrel.h"
#include "platform/realmem.h"

namespace {

// The functions of the kernel calls made while a watch stands, in order.
std::vector<uint8_t> watched;

void spy(platform::int_regs& r) {
    watched.push_back(r.function);
    platform::ostrel_interrupt(r);
}

// Counts the kernel calls of one function from its start to its end.
struct kernel_watch {
    kernel_watch() {
        net::ensure_kernel();
        watched.clear();
        platform::set_int_handler(platform::host_kernel_vector, spy);
    }
    ~kernel_watch() {
        platform::set_int_handler(platform::host_kernel_vector, platform::ostrel_interrupt);
    }
    static int count(uint8_t function) {
        int n = 0;
        for (uint8_t f : watched) n += f == function;
        return n;
    }
};

constexpr uint8_t loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

struct family_case {
    const char* name;
    bool inet6;
};

class Stream : public testing::TestWithParam<family_case> {
protected:
    void SetUp() override {
        if (GetParam().inet6 && !host_has_ipv6_loopback())
            GTEST_SKIP() << "no IPv6 loopback (::1) on this machine";
    }
    void TearDown() override {
        host_close(accepted_);
        host_close(listener_);
    }

    bool inet6() const { return GetParam().inet6; }

    // The loopback address of the case's family with port, and its length.
    int16_t remote(uint16_t port, net::sockaddr_in& in, net::sockaddr_in6& in6) const {
        in = net::sockaddr_in{};
        in6 = net::sockaddr_in6{};
        if (inet6()) {
            in6.sin6_family = net::family_inet6;
            in6.sin6_port = net::htons(port);
            std::memcpy(in6.sin6_addr, loopback6, 16);
            return 28;
        }
        in.sin_family = net::family_inet;
        in.sin_port = net::htons(port);
        in.sin_addr = 0x0100007Fu;
        return 16;
    }

    // connect to loopback:port carried to its end: 0 or -1 with net_errno.
    int16_t connect_to(int16_t s, uint16_t port) {
        net::sockaddr_in in{};
        net::sockaddr_in6 in6{};
        int16_t len = remote(port, in, in6);
        const void* name = inet6() ? static_cast<const void*>(&in6) : &in;
        int16_t rc = net::connect(s, name, len);
        if (rc == 0 || net::net_errno != net::NET_EINPROGRESS) return rc;
        uint32_t wset = 1u << s;
        net::timeval limit{10, 0};
        EXPECT_EQ(net::select(static_cast<int16_t>(s + 1), nullptr, &wset, nullptr, &limit), 1);
        return net::connect(s, name, len);
    }

    int16_t stream_socket() const {
        int16_t s = net::socket(inet6() ? net::family_inet6 : net::family_inet, net::sock_stream,
                                net::proto_tcp);
        EXPECT_GE(s, 0);
        return s;
    }

    // A connected socket of the layer and the peer's end of it.
    int16_t connected() {
        uint16_t port = 0;
        listener_ = host_listen(inet6(), port);
        EXPECT_GE(listener_, 0);
        int16_t s = stream_socket();
        EXPECT_EQ(connect_to(s, port), 0);
        accepted_ = host_accept(listener_, 10000);
        EXPECT_GE(accepted_, 0);
        return s;
    }

    static bool readable(int16_t s) {
        uint32_t rset = 1u << s;
        net::timeval limit{10, 0};
        return net::select(static_cast<int16_t>(s + 1), &rset, nullptr, nullptr, &limit) == 1;
    }

    int listener_ = -1;
    int accepted_ = -1;
};

TEST_P(Stream, SendAndReceiveInPiecesThenThePeersEnd) {
    int16_t s = connected();
    ASSERT_GE(accepted_, 0);

    const std::string request = "a request of some length";
    ASSERT_EQ(net::bsd_send(s, request.data(), static_cast<int32_t>(request.size()), 0),
              static_cast<int32_t>(request.size()));
    std::string heard;
    char chunk[64];
    while (heard.size() < request.size()) {
        int n = host_recv(accepted_, chunk, sizeof chunk, 10000);
        ASSERT_GT(n, 0);
        heard.append(chunk, static_cast<size_t>(n));
    }
    EXPECT_EQ(heard, request);

    // The reply comes in two segments and is read four octets at a time.
    const std::string reply = "first part|second part";
    ASSERT_TRUE(host_send_all(accepted_, reply.data(), 10));
    ASSERT_TRUE(readable(s));
    ASSERT_TRUE(host_send_all(accepted_, reply.data() + 10, reply.size() - 10));
    std::string got;
    while (got.size() < reply.size()) {
        char four[4];
        int32_t n = net::bsd_recv(s, four, sizeof four, 0);
        if (n == -1 && net::net_errno == net::NET_EWOULDBLOCK) {
            ASSERT_TRUE(readable(s));
            continue;
        }
        ASSERT_GT(n, 0);
        ASSERT_LE(n, 4);
        got.append(four, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, reply);
    char one = 0;
    EXPECT_EQ(net::bsd_recv(s, &one, 1, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_EWOULDBLOCK);

    // The peer's close: readable, then the end of the stream, again and again.
    host_close(accepted_);
    accepted_ = -1;
    ASSERT_TRUE(readable(s));
    EXPECT_EQ(net::bsd_recv(s, &one, 1, 0), 0);
    EXPECT_EQ(net::bsd_recv(s, &one, 1, 0), 0);
    EXPECT_EQ(net::sock_close(s), 0);
}

TEST_P(Stream, SelectReadsNothingUntilThePeerEnds) {
    int16_t s = connected();
    ASSERT_GE(accepted_, 0);
    const int16_t nfds = static_cast<int16_t>(s + 1);
    net::timeval limit{10, 0};
    ASSERT_TRUE(host_send_all(accepted_, "reply", 5));
    {
        // A live stream: one wait, which answers for it; no read before the caller's.
        kernel_watch watch;
        uint32_t rset = 1u << s, wset = 1u << s, eset = 1u << s;
        EXPECT_EQ(net::select(nfds, &rset, &wset, &eset, &limit), 1);
        EXPECT_EQ(rset, 1u << s);
        EXPECT_EQ(wset, 1u << s);
        EXPECT_EQ(eset, 0u);
        EXPECT_EQ(kernel_watch::count(ostrel::fn_read), 0);
        EXPECT_EQ(kernel_watch::count(ostrel::fn_wait), 1);
        EXPECT_EQ(kernel_watch::count(ostrel::fn_poll), 0);
    }
    char buf[8];
    EXPECT_EQ(net::bsd_recv(s, buf, sizeof buf, 0), 5);
    // Ended: every set shows it, data or not, as the end a read would meet.
    host_close(accepted_);
    accepted_ = -1;
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t rset = 1u << s, wset = 1u << s, eset = 1u << s;
        EXPECT_EQ(net::select(nfds, &rset, &wset, &eset, &limit), 1);
        EXPECT_EQ(rset | wset | eset, 1u << s);
        EXPECT_EQ(rset & wset & eset, 1u << s);
        uint32_t only_e = 1u << s;
        EXPECT_EQ(net::select(nfds, nullptr, nullptr, &only_e, &limit), 1);
    }
    EXPECT_EQ(net::bsd_recv(s, buf, sizeof buf, 0), 0);
    EXPECT_EQ(net::sock_close(s), 0);
}

TEST_P(Stream, WhatTheWaitReadComesInOrderPeekedOrRead) {
    int16_t s = connected();
    ASSERT_GE(accepted_, 0);
    ASSERT_TRUE(host_send_all(accepted_, "abcdef", 6));
    host_close(accepted_);
    accepted_ = -1;
    ASSERT_TRUE(readable(s));
    char buf[8] = {};
    EXPECT_EQ(net::bsd_recv(s, buf, 3, net::msg_peek), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(net::bsd_recv(s, buf, 4, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    std::string rest;
    while (rest.size() < 2) {
        ASSERT_TRUE(readable(s));
        int32_t n = net::bsd_recv(s, buf, sizeof buf, 0);
        ASSERT_GT(n, 0);
        rest.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(rest, "ef");
    ASSERT_TRUE(readable(s));
    EXPECT_EQ(net::bsd_recv(s, buf, sizeof buf, 0), 0);
    EXPECT_EQ(net::bsd_recv(s, buf, sizeof buf, 0), 0);
    EXPECT_EQ(net::sock_close(s), 0);
}

TEST_P(Stream, ResetByThePeer) {
    int16_t s = connected();
    ASSERT_GE(accepted_, 0);
    ASSERT_EQ(net::bsd_send(s, "unread", 6, 0), 6);
    host_reset(accepted_, 10000);
    accepted_ = -1;
    ASSERT_TRUE(readable(s));
    char buf[8];
    EXPECT_EQ(net::bsd_recv(s, buf, sizeof buf, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENETRESET);
    EXPECT_EQ(net::kernel_error, ostrel::kc_conn_reset);
    EXPECT_EQ(net::sock_close(s), 0);
}

TEST_P(Stream, ConnectionRefusedOnAClosedPort) {
    uint16_t port = host_closed_port(inet6());
    ASSERT_NE(port, 0);
    int16_t s = stream_socket();
    EXPECT_EQ(connect_to(s, port), -1);
    EXPECT_EQ(net::net_errno, net::NET_ECONNREFUSED);
    EXPECT_EQ(net::kernel_error, ostrel::kc_no_listener);
    char buf[4];
    EXPECT_EQ(net::bsd_send(s, buf, 4, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_ENOTCONN);
    EXPECT_EQ(net::sock_close(s), 0);
}

TEST_P(Stream, ConnectArgumentsAndSecondConnect) {
    int16_t s = connected();
    ASSERT_GE(accepted_, 0);
    net::sockaddr_in in{};
    net::sockaddr_in6 in6{};
    int16_t len = remote(1, in, in6);
    const void* name = inet6() ? static_cast<const void*>(&in6) : &in;
    EXPECT_EQ(net::connect(s, name, len), -1);
    EXPECT_EQ(net::net_errno, net::NET_EISCONN);
    int16_t fresh = stream_socket();
    EXPECT_EQ(net::connect(fresh, nullptr, len), -1);
    EXPECT_EQ(net::net_errno, net::NET_EFAULT);
    EXPECT_EQ(net::connect(fresh, name, static_cast<int16_t>(len + 1)), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    const void* other = inet6() ? static_cast<const void*>(&in) : &in6;
    in.sin_family = net::family_inet;
    in6.sin6_family = net::family_inet6;
    EXPECT_EQ(net::connect(fresh, other, len), -1);
    EXPECT_EQ(net::net_errno, net::NET_EAFNOSUPPORT);
    EXPECT_EQ(net::sock_close(fresh), 0);
    EXPECT_EQ(net::sock_close(s), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, Stream,
                         testing::Values(family_case{"inet", false}, family_case{"inet6", true}),
                         [](const testing::TestParamInfo<family_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
