// The kernel's lookup of its own name: the resolver's answer, taken once from the domain
// fill of the configuration record when that fill came first.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/ostrel.h"
#include "platform/ostrel_internal.h"
#include "platform/resolver_internal.h"
#include "platform/test_reset.h"

namespace {

// The outcome of one lookup. nametoaddr value-initializes it, so name starts as all zero bytes and
// is an empty text until the call writes to it.
struct kernel_answer {
    bool ok;
    uint32_t addr;
    char name[128];
};

// Asks through the interrupt interface: ds carries the name, es the buffer for the canonical name
// and cx that buffer's size. A set carry flag means failure, so ok is its negation, and the
// address comes back in regs.value.
kernel_answer nametoaddr(const char* name) {
    kernel_answer out{};
    platform::int_regs regs;
    regs.function = ostrel::fn_nametoaddr;
    regs.ds = const_cast<char*>(name);
    regs.es = out.name;
    regs.cx = sizeof out.name;
    platform::ostrel_interrupt(regs);
    out.ok = !regs.carry;
    out.addr = regs.value;
    return out;
}

// Reads the record through its domain field, as getdomainname does.
void read_through_domain() {
    int h = platform::dos_open("$ipcust", 0);
    ASSERT_GE(h, 0);
    uint8_t rec[152];
    ASSERT_EQ(platform::dos_read(h, rec, sizeof rec), 152);
    platform::dos_close(h);
}

// Works out the expected answer first and resets the platform state last, so a test body starts
// after the reset and not with what the fixture's own calls left. A machine whose own name does
// not resolve skips the tests, as there is nothing to compare with.
class LocalLookup : public testing::Test {
protected:
    void SetUp() override {
        platform::ostrel_local_name(own, sizeof own);
        ASSERT_NE(own[0], 0);
        platform::resolve(own, theirs);
        if (theirs.rc != 0) GTEST_SKIP() << "the resolver does not know " << own;
        platform::reset_for_tests();
    }
    char own[64] = {};
    platform::answer theirs{};
};

TEST_F(LocalLookup, AnswersAsTheResolverWithoutTheDomainFill) {
    kernel_answer got = nametoaddr(own);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.addr, theirs.addr);
    EXPECT_STREQ(got.name, theirs.canon);
    // Equality, not a bit test: the host field alone may be filled, which shows that the lookup
    // did not go through the domain fill.
    EXPECT_EQ(platform::ostrel_config_filled(), platform::config_field_host);
}

TEST_F(LocalLookup, TakesTheAnswerTheDomainFillKept) {
    read_through_domain();
    kernel_answer got = nametoaddr(own);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.addr, theirs.addr);
    EXPECT_STREQ(got.name, theirs.canon);
    platform::answer kept{};
    EXPECT_FALSE(platform::take_kept_answer(own, kept));  // the lookup took it
}

TEST_F(LocalLookup, KeptAnswerServesOneLookup) {
    read_through_domain();
    platform::answer kept{};
    ASSERT_TRUE(platform::take_kept_answer(own, kept));
    EXPECT_EQ(kept.addr, theirs.addr);
    EXPECT_FALSE(platform::take_kept_answer(own, kept));
}

}  // namespace
