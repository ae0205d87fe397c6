// Host lookups through the host kernel (only names the hosts file or the kernel itself
// answers, so that no query leaves the machine).
#include <gtest/gtest.h>

#include <cstring>

#include "net/hostlookup.h"
#include "net/kernel_binding.h"
#include "net/socket.h"

namespace {

constexpr uint32_t loopback = 0x0100007Fu;

TEST(HostLookup, LocalhostResolvesToLoopback) {
    net::hostent* h = net::gethostbyname("localhost");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "localhost");
    EXPECT_EQ(h->h_addrtype, 2);
    EXPECT_EQ(h->h_length, 4);
    ASSERT_NE(h->h_aliases, nullptr);
    EXPECT_EQ(h->h_aliases[0], nullptr);
    uint32_t addr = 0;
    std::memcpy(&addr, h->h_addr, 4);
    EXPECT_EQ(addr, loopback);
}

TEST(HostLookup, DottedNumbersResolveDirectly) {
    net::hostent* h = net::gethostbyname("127.0.0.9");
    ASSERT_NE(h, nullptr);
    uint32_t addr = 0;
    std::memcpy(&addr, h->h_addr, 4);
    EXPECT_EQ(addr, net::inet_addr("127.0.0.9"));
}

TEST(HostLookup, TheLocalHostNameAlwaysResolves) {
    char name[32];
    int16_t n = net::gethostname(name, sizeof name);
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 32);
    net::hostent* h = net::gethostbyname(name);
    ASSERT_NE(h, nullptr);
    uint32_t addr = 0;
    std::memcpy(&addr, h->h_addr, 4);
    EXPECT_NE(addr, 0u);
}

TEST(HostLookup, AddressZeroIsAFailedLookup) {
    EXPECT_EQ(net::gethostbyname("0.0.0.0"), nullptr);
    EXPECT_EQ(net::kernel_error, 14);  // Host unknown
    char buf[128];
    EXPECT_EQ(net::net_nametoaddr("0.0.0.0", buf, sizeof buf), 0u);
}

TEST(HostLookup, ByAddressGivesTheName) {
    net::hostent* h = net::gethostbyaddr(loopback);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "localhost");
    uint32_t addr = 0;
    std::memcpy(&addr, h->h_addr, 4);
    EXPECT_EQ(addr, loopback);
}

// The resolver entries are the only way lookups reach the kernel.
uint32_t answer_zero(const char*, char* buf, int16_t) {
    std::strcpy(buf, "zero");
    return 0;
}
int16_t refuse(uint32_t, char*, int16_t) {
    return -1;
}

TEST(HostLookup, FailedLookupsReturnNullAndKeepOrClearTheSlot) {
    net::hostent* h = net::gethostbyname("localhost");
    ASSERT_NE(h, nullptr);
    char* slot = h->h_addr;
    net::resolve_name = answer_zero;
    net::resolve_addr = refuse;
    EXPECT_EQ(net::gethostbyname("anything"), nullptr);
    uint32_t addr = 1;
    std::memcpy(&addr, slot, 4);
    EXPECT_EQ(addr, 0u);  // a failed gethostbyname leaves the slot at 0
    std::memset(slot, 0x11, 4);
    EXPECT_EQ(net::gethostbyaddr(loopback), nullptr);
    std::memcpy(&addr, slot, 4);
    EXPECT_EQ(addr, 0x11111111u);  // a failed gethostbyaddr leaves it as it was
    net::resolve_name = net::net_nametoaddr;
    net::resolve_addr = net::net_addrtoname;
}

}  // namespace
