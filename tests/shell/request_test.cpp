/*
 * Checks the helpers behind the shell's requests: deriving a request id from a running counter,
 * building a request with a single null-valued binding, and comparing object identifiers by order
 * and by prefix. The tests share no state; each makes its identifiers with make().
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include "shell/request.h"

namespace {

objid make(std::initializer_list<uint32_t> subids) {
    objid id{};
    for (uint32_t s : subids) id.subid[id.count++] = s;
    return id;
}

// The id is the counter's low 24 bits plus one, so it lies from 1 to 0x1000000 and is never 0. For
// -1 the low bits are 0xFFFFFF, giving 0x1000000.
TEST(ShellRequest, IdsKeepLow24BitsPlusOne) {
    EXPECT_EQ(request_id(1), 2);
    EXPECT_EQ(request_id(2), 3);
    EXPECT_EQ(request_id(0), 1);
    EXPECT_EQ(request_id(0xFFFFFF), 0x1000000);
    EXPECT_EQ(request_id(0x1000000), 1);
    EXPECT_EQ(request_id(-1), 0x1000000);
}

// Adding one to INT32_MAX as a signed number is undefined, so the counter must wrap by other
// means. INT32_MIN has zero low bits, hence the id 1.
TEST(ShellRequest, CounterWrapsWithoutOverflow) {
    int32_t counter = INT32_MAX;
    advance_counter(&counter);
    EXPECT_EQ(counter, INT32_MIN);
    EXPECT_EQ(request_id(counter), 1);
}

TEST(ShellRequest, BuildsOneNullBinding) {
    pdu request{};
    // A leftover error status, which the build has to clear.
    request.error_status = 5;
    objid name = make({1, 3, 6, 1, 2, 1});
    ASSERT_EQ(shell::build_request(&request, 7, &name, 1), 0);
    EXPECT_EQ(request.req_id, 7);
    EXPECT_EQ(request.error_status, 0);
    EXPECT_EQ(request.error_index, 0);
    ASSERT_EQ(request.vars.count, 1);
    EXPECT_EQ(oid_compare(&request.vars.binds[0].name, &name), 0);
    EXPECT_EQ(request.vars.binds[0].value.type, VT_NULL);
    EXPECT_EQ(shell::build_request(&request, 7, nullptr, 1), -1);
}

TEST(ShellRequest, OrderIsBySubidentifierWithPrefixSmaller) {
    objid a = make({1, 3, 6, 1});
    objid b = make({1, 3, 6, 1, 0});
    objid c = make({1, 3, 6, 2});
    // Read as signed, this last subidentifier would be -1 and sort before the 2 in c.
    objid d = make({1, 3, 6, 0xFFFFFFFFu});
    EXPECT_LT(oid_compare(&a, &b), 0);
    EXPECT_GT(oid_compare(&b, &a), 0);
    EXPECT_LT(oid_compare(&b, &c), 0);
    EXPECT_LT(oid_compare(&c, &d), 0);  // unsigned comparison
    EXPECT_EQ(oid_compare(&a, &a), 0);
    objid empty{};
    EXPECT_LT(oid_compare(&empty, &a), 0);
}

// An identifier is a prefix of itself, but one shorter than the prefix never matches, even where
// all its subidentifiers agree.
TEST(ShellRequest, PrefixTest) {
    objid cls = make({1, 3, 6, 1, 2, 1, 1});
    objid inside = make({1, 3, 6, 1, 2, 1, 1, 1, 0});
    objid outside = make({1, 3, 6, 1, 2, 1, 2, 1});
    objid shorter = make({1, 3, 6, 1, 2, 1});
    EXPECT_TRUE(oid_has_prefix(&inside, &cls));
    EXPECT_TRUE(oid_has_prefix(&cls, &cls));
    EXPECT_FALSE(oid_has_prefix(&outside, &cls));
    EXPECT_FALSE(oid_has_prefix(&shorter, &cls));
}

}  // namespace
