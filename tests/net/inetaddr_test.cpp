// Dotted addresses, address classes and byte order.
#include <gtest/gtest.h>

#include <string>

#include "net/socket.h"

namespace {

// Checks the conversions between dotted text, 32-bit addresses in network order, and their network
// and local parts. The helper copies the result of inet_ntoa into a string at once, because that
// function reuses one buffer and a later call would change an earlier result. Most checks go
// through this helper, so they compare readable text instead of byte-swapped numbers.
std::string dotted(uint32_t addr) {
    return net::inet_ntoa(addr);
}

TEST(InetAddr, Table) {
    struct row {
        const char* text;
        const char* result;  // nullptr: the all-ones error value
    };
    // The last part fills all the bytes that are left: 258 is 1 * 256 + 2, so "10.258" gives
    // 10.0.1.2. An earlier part keeps its low 8 bits, so 300 becomes 44. A leading zero does not
    // mean octal, and a lone number is refused.
    const row rows[] = {
        {"10.1.2.3", "10.1.2.3"},
        {"10.258", "10.0.1.2"},
        {"128.1.258", "128.1.1.2"},
        {"256.1.1.1", "0.1.1.1"},
        {"1.300.2.3", "1.44.2.3"},
        {"10", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1.2.3.", nullptr},
        {"1..2", nullptr},
        {" 1.2.3.4", nullptr},
        {"0x7f.0.0.1", nullptr},
        {"010.1.2.3", "10.1.2.3"},
        {"", nullptr},
        {"-1.2.3.4", nullptr},
        {"+1.2.3.4", nullptr},
        {"1.2.3.4 ", nullptr},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "0.0.0.0"},
        {"1.2.65535", "1.2.255.255"},
    };
    for (const row& r : rows) {
        uint32_t a = net::inet_addr(r.text);
        if (r.result == nullptr) {
            EXPECT_EQ(a, 0xFFFFFFFFu) << '"' << r.text << '"';
        } else {
            EXPECT_EQ(dotted(a), r.result) << '"' << r.text << '"';
        }
    }
    EXPECT_EQ(net::inet_addr(nullptr), 0xFFFFFFFFu);
}

TEST(InetAddr, ResultIsInNetworkOrder) {
    uint32_t a = net::inet_addr("192.168.0.255");
    // Reading the bytes in memory shows the order itself, whatever the byte order of the machine.
    const auto* b = reinterpret_cast<const uint8_t*>(&a);
    EXPECT_EQ(b[0], 192);
    EXPECT_EQ(b[1], 168);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 255);
    EXPECT_EQ(dotted(a), "192.168.0.255");
}

TEST(InetAddr, NtoaOverwritesItsBuffer) {
    char* first = net::inet_ntoa(net::inet_addr("1.2.3.4"));
    char* second = net::inet_ntoa(net::inet_addr("255.255.255.255"));
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "255.255.255.255");
}

TEST(InetAddr, NetworkAndLocalParts) {
    struct row {
        const char* addr;
        uint32_t net, local;
    };
    const row rows[] = {
        {"128.1.2.3", 128 * 256 + 1, 2 * 256 + 3},
        {"10.1.2.3", 10, 0x010203},
        {"192.1.2.3", 0xC00102, 3},
        {"224.1.2.3", 0xE00102, 3},
    };
    for (const row& r : rows) {
        EXPECT_EQ(net::inet_netof(net::inet_addr(r.addr)), r.net) << r.addr;
        EXPECT_EQ(net::inet_lnaof(net::inet_addr(r.addr)), r.local) << r.addr;
    }
}

TEST(InetAddr, MakeAddr) {
    // The size of the network number decides how far it is shifted: 10 takes one byte, 128 * 256 +
    // 1 two, 0xC00102 three.
    EXPECT_EQ(dotted(net::inet_makeaddr(10, 1 * 65536 + 2 * 256 + 3)), "10.1.2.3");
    EXPECT_EQ(dotted(net::inet_makeaddr(128 * 256 + 1, 2 * 256 + 3)), "128.1.2.3");
    EXPECT_EQ(dotted(net::inet_makeaddr(0xC00102, 3)), "192.1.2.3");
    EXPECT_EQ(dotted(net::inet_makeaddr(0x7FC00102, 3)), "192.1.2.3");  // top byte falls away
    EXPECT_EQ(dotted(net::inet_makeaddr(-1, 0)), "255.0.0.0");          // negative: below 128
}

TEST(ByteOrder, SwapsBothWays) {
    EXPECT_EQ(net::htons(0x1234), 0x3412);
    // Swapping twice gives the value back, so the same function serves for both directions.
    EXPECT_EQ(net::htons(net::htons(161)), 161);
    EXPECT_EQ(net::htonl(0x01020304u), 0x04030201u);
    EXPECT_EQ(net::htonl(net::htonl(0xDEADBEEFu)), 0xDEADBEEFu);
}

}  // namespace
