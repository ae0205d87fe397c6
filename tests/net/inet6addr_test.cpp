// IPv6 literals (text to address with a scope, and back) and name lookup in either
// family through the kernel's name service.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_peer.h"
#include "net/kernel_binding.h"
#include "net/socket.h"

namespace {

struct literal_case {
    const char* text;
    int16_t result;        // of inet_pton6
    const char* canonical;  // the address as inet_ntop6 writes it (result 1)
    uint32_t scope;
};

// "lo" is interface 1 on Linux.
const literal_case literal_cases[] = {
    {"::1", 1, "::1", 0},
    {"::", 1, "::", 0},
    {"2001:db8::1", 1, "2001:db8::1", 0},
    {"2001:DB8:0:0:0:0:0:1", 1, "2001:db8::1", 0},
    {"1:2:3:4:5:6:7:8", 1, "1:2:3:4:5:6:7:8", 0},
    {"1:0:0:2:0:0:0:3", 1, "1:0:0:2::3", 0},
    {"2001:db8:0:0:1:0:0:1", 1, "2001:db8::1:0:0:1", 0},
    {"1:0:2:3:4:5:6:7", 1, "1:0:2:3:4:5:6:7", 0},
    {"fe80::", 1, "fe80::", 0},
    {"::ffff:127.0.0.1", 1, "::ffff:127.0.0.1", 0},
    {"1:2:3:4:5:6:1.2.3.4", 1, "1:2:3:4:5:6:102:304", 0},
    {"0001:0002::0003", 1, "1:2::3", 0},
    {"fe80::1%lo", 1, "fe80::1", 1},
    {"fe80::1%1", 1, "fe80::1", 1},
    {"", 0, nullptr, 0},
    {":", 0, nullptr, 0},
    {":::", 0, nullptr, 0},
    {":1::2", 0, nullptr, 0},
    {"1::2:", 0, nullptr, 0},
    {"1::2::3", 0, nullptr, 0},
    {"1:2:3:4:5:6:7:8:9", 0, nullptr, 0},
    {"1:2:3:4:5:6:7", 0, nullptr, 0},
    {"1:2:3:4::5:6:7:8", 0, nullptr, 0},
    {"12345::", 0, nullptr, 0},
    {"g::1", 0, nullptr, 0},
    {"[::1]", 0, nullptr, 0},
    {"::1 ", 0, nullptr, 0},
    {"::1%", 0, nullptr, 0},
    {"127.0.0.1", 0, nullptr, 0},
    {"::1.2.3", 0, nullptr, 0},
    {"::256.1.1.1", 0, nullptr, 0},
    {"::01.2.3.4", 0, nullptr, 0},
    {"::1.2.3.4.5", 0, nullptr, 0},
    {"::1.2.3.4:5", 0, nullptr, 0},
    {"fe80::1%nosuchif0", -1, nullptr, 0},
    {"fe80::1%99999", -1, nullptr, 0},
};

TEST(Inet6Literal, TextsAndWhatTheyMean) {
    for (const literal_case& c : literal_cases) {
        SCOPED_TRACE(c.text);
        uint8_t addr[16];
        std::memset(addr, 0xEE, sizeof addr);
        uint32_t scope = 77;
        EXPECT_EQ(net::inet_pton6(c.text, addr, &scope), c.result);
        if (c.result != 1) {
            EXPECT_EQ(addr[0], 0xEE);  // nothing written
            EXPECT_EQ(scope, 77u);
            if (c.result == -1) {
                EXPECT_EQ(net::net_errno, net::NET_EADDRNOTAVAIL);
            }
            continue;
        }
        EXPECT_EQ(scope, c.scope);
        char text[46];
        ASSERT_NE(net::inet_ntop6(addr, text, sizeof text), nullptr);
        EXPECT_STREQ(text, c.canonical);
    }
}

TEST(Inet6Literal, OctetsOfAnAddressAndAShortBuffer) {
    uint8_t addr[16];
    ASSERT_EQ(net::inet_pton6("2001:db8::a:b", addr, nullptr), 1);
    const uint8_t want[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0a, 0, 0x0b};
    EXPECT_EQ(std::memcmp(addr, want, 16), 0);
    char text[46];
    EXPECT_EQ(net::inet_ntop6(addr, text, 13), nullptr);  // "2001:db8::a:b" needs 14
    EXPECT_NE(net::inet_ntop6(addr, text, 14), nullptr);
    EXPECT_EQ(net::inet_pton6(nullptr, addr, nullptr), 0);
}

bool has_address(const net::address_list& list, int16_t family, const void* addr) {
    for (int16_t i = 0; i < list.count; ++i) {
        const net::resolved_address& a = list.entries[i];
        if (a.family != family) continue;
        if (family == net::family_inet && std::memcmp(&a.addr4, addr, 4) == 0) return true;
        if (family == net::family_inet6 && std::memcmp(a.addr6, addr, 16) == 0) return true;
    }
    return false;
}

TEST(Lookup, LocalhostInIpv4) {
    net::address_list list{};
    ASSERT_GE(net::lookup_address("localhost", net::family_inet, &list), 1);
    const uint32_t loopback = 0x0100007Fu;
    EXPECT_TRUE(has_address(list, net::family_inet, &loopback));
    for (int16_t i = 0; i < list.count; ++i) EXPECT_EQ(list.entries[i].family, net::family_inet);
}

TEST(Lookup, LocalhostInIpv6) {
    if (!hosts_file_maps_to_ipv6_loopback("localhost"))
        GTEST_SKIP() << "/etc/hosts does not give ::1 for localhost";
    net::address_list list{};
    ASSERT_GE(net::lookup_address("localhost", net::family_inet6, &list), 1);
    const uint8_t loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(has_address(list, net::family_inet6, loopback6));
    for (int16_t i = 0; i < list.count; ++i) EXPECT_EQ(list.entries[i].family, net::family_inet6);
}

TEST(Lookup, NumericTextsAreTheirOwnAddress) {
    net::address_list list{};
    ASSERT_EQ(net::lookup_address("::1", net::family_inet6, &list), 1);
    EXPECT_EQ(list.entries[0].addr6[15], 1);
    ASSERT_EQ(net::lookup_address("127.0.0.9", 0, &list), 1);
    EXPECT_EQ(list.entries[0].family, net::family_inet);
    EXPECT_EQ(list.entries[0].addr4, 0x0900007Fu);
    // A literal of one family is no address of the other.
    EXPECT_EQ(net::lookup_address("127.0.0.9", net::family_inet6, &list), -1);
    EXPECT_EQ(net::kernel_error, ostrel::kc_host_unknown);
}

TEST(Lookup, BadArguments) {
    net::address_list list{};
    EXPECT_EQ(net::lookup_address(nullptr, net::family_inet, &list), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    EXPECT_EQ(net::lookup_address("localhost", 7, &list), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    EXPECT_EQ(net::lookup_address("localhost", net::family_inet, nullptr), -1);
    EXPECT_EQ(net::lookup_address("", net::family_inet, &list), -1);
    EXPECT_EQ(net::kernel_error, ostrel::kc_host_unknown);
}

}  // namespace
