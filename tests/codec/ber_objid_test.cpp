// OBJECT IDENTIFIER.
#include <gtest/gtest.h>
#include <vector>
#include <string>
#include "codec_helpers.h"

namespace {

// Encodes and decodes object identifiers, through two small helpers that wrap one call each and
// hand back its outcome. The tables fix the base-128 form and the treatment of the first two arcs,
// which share one encoded number. The rest covers empty and unfinished contents, buffers and
// budgets that are too small, and the limit of OBJID_MAX sub-identifiers in both directions.
put_outcome put_oid(const objid& o, int16_t size = 600) {
    return run_put(size, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_objid(count, p, space, &o);
    });
}

// The budget is taken by reference so that a test can check what is left, and it carries over
// between calls unless the test resets it.
get_outcome get_oid(const bytes& input, objid& o, int16_t& budget) {
    return run_get(input,
                   [&](int16_t& in, const uint8_t* p) { return asn_get_objid(in, p, budget, o); });
}

struct put_oid_case {
    objid value;
    bytes expect;
};

// Seven bits go into each octet, with the high bit set on all but the last: 200 is 1 * 128 + 72,
// so 81 48. The first two arcs become 40 * first + second, 43 or 0x2B for 1.3. With fewer than two
// arcs there is no such number, and the contents are empty.
TEST(AsnPutObjid, EncodesBase128) {
    const put_oid_case cases[] = {
        {sys_descr, {0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00}},
        {make_oid({1, 3, 200}), {0x06, 0x03, 0x2B, 0x81, 0x48}},
        // Four groups up to 2^28 - 1, five from 2^28 on: the whole 32-bit value travels.
        {make_oid({1, 3, 0x0FFFFFFF}), {0x06, 0x05, 0x2B, 0xFF, 0xFF, 0xFF, 0x7F}},
        {make_oid({1, 3, 1u << 28}), {0x06, 0x06, 0x2B, 0x81, 0x80, 0x80, 0x80, 0x00}},
        {make_oid({1, 3, (1u << 28) + 5}), {0x06, 0x06, 0x2B, 0x81, 0x80, 0x80, 0x80, 0x05}},
        {make_oid({1, 3, 0x80000000}), {0x06, 0x06, 0x2B, 0x88, 0x80, 0x80, 0x80, 0x00}},
        {make_oid({1, 3, 0xFFFFFFFF}), {0x06, 0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
        // The first two arcs combined past 2^28: 2 * 40 + 2^28.
        {make_oid({2, 0x10000000}), {0x06, 0x05, 0x81, 0x80, 0x80, 0x80, 0x50}},
        {make_oid({2, 100}), {0x06, 0x02, 0x81, 0x34}},  // 40 * 2 + 100 = 180
        {make_oid({1}), {0x06, 0x00}},
        {make_oid({}), {0x06, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expect));
        auto r = put_oid(c.value);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.written, c.expect);
        EXPECT_EQ(r.count, static_cast<int16_t>(c.expect.size()));
    }
}

TEST(AsnPutObjid, Failures) {
    objid o = sys_descr;
    // Each shortfall, from no space at all to one octet missing, must give the same error,
    // wherever in the element the space runs out.
    for (int16_t size = 0; size < 10; ++size) {  // the element takes 10 octets
        auto r = put_oid(o, size);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.count, ASN_ERR_END_OF_INPUT);
    }
    int16_t count = 0, space = 10;
    EXPECT_EQ(asn_put_objid(count, nullptr, space, &o), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_OUTPUT);
    uint8_t buf[4];
    count = 0;
    EXPECT_EQ(asn_put_objid(count, buf + 4, space, nullptr), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_INPUT);
}

TEST(AsnGetObjid, DecodesSysDescrAndLargeArcs) {
    objid o{};
    int16_t budget = 100;
    auto r = get_oid({0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00}, o, budget);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(same_oid(o, sys_descr));
    EXPECT_EQ(budget, 100 - 2 - 7);

    r = get_oid({0x06, 0x05, 0x2B, 0x81, 0x48, 0x8F, 0x7F}, o, budget);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(same_oid(o, make_oid({1, 3, 200, 0x7FF})));
}

// Empty contents succeed without touching the destination, so a caller that needs an empty result
// must clear the record beforehand.
TEST(AsnGetObjid, EmptyKeepsDestination) {
    objid o = sys_descr;
    int16_t budget = 100;
    auto r = get_oid({0x06, 0x00}, o, budget);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(same_oid(o, sys_descr));
    EXPECT_EQ(budget, 100);
}

struct get_oid_case {
    bytes input;
    objid expect;
};

// The first sub-identifier gives the first two arcs: 40 * a + b under arcs 0 and 1, and
// 80 + b for arc 2, whose second arc has no bound of 39 (so the first sub-identifier may
// take several octets).
TEST(AsnGetObjid, FirstTwoArcsByX690) {
    const get_oid_case cases[] = {
        {{0x06, 0x01, 0x00}, make_oid({0, 0})},
        {{0x06, 0x01, 0x27}, make_oid({0, 39})},
        {{0x06, 0x01, 0x28}, make_oid({1, 0})},
        {{0x06, 0x01, 0x4F}, make_oid({1, 39})},
        {{0x06, 0x01, 0x50}, make_oid({2, 0})},
        {{0x06, 0x01, 0x78}, make_oid({2, 40})},
        {{0x06, 0x01, 0x7F}, make_oid({2, 47})},
        {{0x06, 0x03, 0x88, 0x37, 0x01}, make_oid({2, 999, 1})},
        {{0x06, 0x02, 0x81, 0x34}, make_oid({2, 100})},
        {{0x06, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, make_oid({2, 0xFFFFFFFFu - 80})},
        {{0x06, 0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, make_oid({1, 3, 0xFFFFFFFFu})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        objid o{};
        int16_t budget = 100;
        auto r = get_oid(c.input, o, budget);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.consumed, c.input.size());
        EXPECT_TRUE(same_oid(o, c.expect));
    }
}

// What does not fit a sub-identifier of 32 bits, or ends inside one, is malformed: it
// is refused, not wrapped or cut to another identifier.
TEST(AsnGetObjid, RefusesOverflowAndUnfinished) {
    const bytes cases[] = {
        {0x06, 0x06, 0x2B, 0x90, 0x80, 0x80, 0x80, 0x00},        // 2^32
        {0x06, 0x07, 0x2B, 0x81, 0x80, 0x80, 0x80, 0x80, 0x00},  // 2^35
        {0x06, 0x05, 0x90, 0x80, 0x80, 0x80, 0x00},              // the first one 2^32
        {0x06, 0x03, 0x2B, 0x06, 0x81},                          // the last one unfinished
        {0x06, 0x01, 0xFF},                                      // the first one unfinished
        {0x06, 0x02, 0x88, 0x80},
    };
    for (const auto& input : cases) {
        SCOPED_TRACE(::testing::PrintToString(input));
        objid o{};
        int16_t budget = 100;
        auto r = get_oid(input, o, budget);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.in, ASN_ERR_BAD_STRUCTURE);
    }
}

// Whatever the encoder writes decodes back to the same arcs.
TEST(AsnObjid, EncoderAndDecoderAgree) {
    const objid cases[] = {
        make_oid({2, 999, 1}),
        make_oid({2, 40}),
        make_oid({0, 0}),
        make_oid({1, 39, 0}),
        make_oid({0, 39, 0xFFFFFFFFu}),
        make_oid({2, 0xFFFFFFFFu - 80, 7}),
        sys_descr,
    };
    for (const auto& o : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<uint32_t>(o.subid, o.subid + o.count)));
        auto w = put_oid(o);
        ASSERT_TRUE(w.ok);
        objid back{};
        int16_t budget = 100;
        auto r = get_oid(w.written, back, budget);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.consumed, w.written.size());
        EXPECT_TRUE(same_oid(back, o));
    }
}

// First arcs that one sub-identifier cannot carry are not written as another identifier.
TEST(AsnPutObjid, RefusesArcsThatDoNotCombine) {
    const objid cases[] = {
        make_oid({3, 1}),           make_oid({0, 40}),
        make_oid({1, 40, 1}),       make_oid({2, 0xFFFFFFFFu - 79}),
        make_oid({0xFFFFFFFFu, 0}),
    };
    for (const auto& o : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<uint32_t>(o.subid, o.subid + o.count)));
        auto w = put_oid(o);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.count, ASN_ERR_BAD_STRUCTURE);
    }
}

struct get_oid_error_case {
    bytes input;
    int16_t budget;
    int16_t error;
};

TEST(AsnGetObjid, Failures) {
    const get_oid_error_case cases[] = {
        {{0x06, 0x03, 0x2B, 0x06}, 100, ASN_ERR_END_OF_INPUT},  // contents cut short
        {{0x06, 0x01}, 100, ASN_ERR_END_OF_INPUT},              // not even the first octet
        {{0x06, 0x82, 0x01, 0x00, 0x2B}, 100, ASN_ERR_END_OF_INPUT},
        {{0x06, 0x03, 0x2B, 0x06, 0x01}, 2, ASN_ERR_OUTPUT_SMALL},
        {{0x02, 0x01, 0x00}, 100, ASN_ERR_WRONG_TYPE},
        {{0x06, 0x80}, 100, ASN_ERR_INDEFINITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        objid o{};
        int16_t budget = c.budget;
        auto r = get_oid(c.input, o, budget);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.in, c.error);
    }
}

// An objid of n sub-identifiers, each needing one to five octets.
objid long_oid(int n) {
    objid o{};
    o.subid[0] = 1;
    o.subid[1] = 3;
    // The second bound keeps the loop inside the array for a large n.
    for (int i = 2; i < n && i < OBJID_MAX; ++i)
        o.subid[i] = static_cast<uint32_t>(i * 12345 % 20000000);
    // Two of five octets: 2^28 and the largest value.
    if (n > 3) o.subid[2] = 1u << 28;
    if (n > 4) o.subid[3] = 0xFFFFFFFF;
    // The count is n itself, not cut to OBJID_MAX, so callers must not pass more than that.
    o.count = static_cast<int16_t>(n);
    return o;
}

// The contents take 383 octets: 1 for the first two arcs, 10 for the two large ones and 3 for each
// of the other 124. That stays within the default buffer of 600 and calls for a two-octet length.
TEST(AsnObjid, HundredTwentyEightRoundTrip) {
    objid o = long_oid(OBJID_MAX);
    auto w = put_oid(o);
    ASSERT_TRUE(w.ok);
    objid back{};
    int16_t budget = 3182;
    auto r = get_oid(w.written, back, budget);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.consumed, w.written.size());
    EXPECT_TRUE(same_oid(back, o));
}

TEST(AsnObjid, HundredTwentyNineRefusedBothWays) {
    objid o = long_oid(OBJID_MAX);
    o.count = OBJID_MAX + 1;  // nothing lies behind the record's last entry
    auto w = put_oid(o);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.count, ASN_ERR_TOO_LONG);

    // 128 sub-identifiers on the wire: the first octet gives two, then 126 more.
    bytes input = {0x06, 0x81, 127, 0x2B};
    for (int i = 0; i < 126; ++i) input.push_back(0x01);
    objid ok{};
    int16_t budget = 3182;
    auto r = get_oid(input, ok, budget);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ok.count, OBJID_MAX);

    input[2] = 128;  // and one more
    input.push_back(0x01);
    objid refused{};
    budget = 3182;
    r = get_oid(input, refused, budget);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.in, ASN_ERR_TOO_LONG);
    // A refused decode leaves the arcs read so far in the record: it is filled up to its limit
    // before the surplus one is met. After a failure the destination must not be taken as
    // unchanged.
    EXPECT_EQ(refused.count, OBJID_MAX);
}

// The decoder as a plain count of every octet against the input and the budget, which the
// decoder must match in all it returns and leaves: the faster path of the usual names may
// change nothing of it.
struct reference_outcome {
    bool ok;
    int16_t in;
    int16_t budget;
    size_t consumed;
    objid value;
};

reference_outcome reference_decode(const bytes& input, int16_t in, int16_t budget) {
    reference_outcome r{false, in, budget, 0, {}};
    const uint8_t* pos = input.data();
    auto fail = [&](int16_t code) {
        r.in = code;
        return r;
    };
    if (r.in <= 0) return fail(ASN_ERR_END_OF_INPUT);
    if (*pos != ASN_OBJECT_ID) return fail(ASN_ERR_WRONG_TYPE);
    --r.in;
    ++pos;
    if (r.in <= 0) return fail(ASN_ERR_END_OF_INPUT);
    uint16_t length = 0;
    if (*pos < 0x80) {
        length = *pos;
        --r.in;
        ++pos;
    } else {
        int octets = *pos & 0x7F;
        if (*pos == 0x80) return fail(ASN_ERR_INDEFINITE);
        if (octets > 2) return fail(ASN_ERR_PACKET_SIZE);
        --r.in;
        ++pos;
        for (int i = 0; i < octets; ++i) {
            if (r.in <= 0) return fail(ASN_ERR_END_OF_INPUT);
            length = static_cast<uint16_t>(length * 256 + *pos++);
            --r.in;
        }
    }
    if (length == 0) {
        r.ok = true;
        r.consumed = static_cast<size_t>(pos - input.data());
        return r;
    }
    if (r.in <= 0) return fail(ASN_ERR_END_OF_INPUT);
    r.budget = static_cast<int16_t>(r.budget - 1);
    uint32_t subid = 0;
    bool open = false;
    for (uint16_t i = 0; i < length; ++i) {
        if (r.in <= 0) return fail(ASN_ERR_END_OF_INPUT);
        if (r.budget <= 0 && i > 0) return fail(ASN_ERR_OUTPUT_SMALL);
        if (!open && r.value.count >= OBJID_MAX) return fail(ASN_ERR_TOO_LONG);
        uint8_t octet = *pos++;
        --r.in;
        --r.budget;
        if ((subid >> 25) != 0) return fail(ASN_ERR_BAD_STRUCTURE);
        subid = (subid << 7) | (octet & 0x7Fu);
        open = (octet & 0x80) != 0;
        if (open) continue;
        if (r.value.count == 0) {
            uint32_t arc = subid < 80 ? subid / 40 : 2;
            r.value.subid[0] = arc;
            r.value.subid[1] = subid - 40 * arc;
            r.value.count = 2;
        } else {
            r.value.subid[r.value.count++] = subid;
        }
        subid = 0;
    }
    if (open) return fail(ASN_ERR_BAD_STRUCTURE);
    r.ok = true;
    r.consumed = static_cast<size_t>(pos - input.data());
    return r;
}

TEST(AsnGetObjid, MatchesTheOctetByOctetCount) {
    std::vector<bytes> inputs = {
        {0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00},
        {0x06, 0x05, 0x2B, 0x81, 0x48, 0x8F, 0x7F},
        {0x06, 0x06, 0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},  // 2^32 - 1
        {0x06, 0x06, 0x2B, 0x90, 0x80, 0x80, 0x80, 0x00},  // 2^32: too large
        {0x06, 0x03, 0x2B, 0x06, 0x81},                    // the last one left open
        {0x06, 0x02, 0x81, 0x34},                          // arc 2
        {0x06, 0x01, 0x80},                                // the first one left open
        {0x06, 0x81, 0x03, 0x2B, 0x06, 0x01},              // a long-form length
        {0x06, 0x00},
        {0x04, 0x01, 0x2B},                                // another tag
    };
    // Names of 126 to 130 entries, one octet each after the first, and one of 127 octets
    // whose sub-identifiers take two octets each.
    for (int n = 126; n <= 130; ++n) {
        bytes b = {0x06, 0x81, static_cast<uint8_t>(n - 1), 0x2B};
        for (int i = 2; i < n; ++i) b.push_back(static_cast<uint8_t>(i));
        inputs.push_back(b);
    }
    bytes pairs = {0x06, 0x7F, 0x2B};
    while (pairs.size() < 2 + 127) {
        pairs.push_back(0x81);
        pairs.push_back(0x01);
    }
    inputs.push_back(pairs);
    for (const bytes& input : inputs) {
        const auto size = static_cast<int16_t>(input.size());
        for (int16_t in = 0; in <= size; ++in) {
            for (int16_t start_budget : {int16_t{-1}, int16_t{0}, int16_t{1}, int16_t{2},
                                         int16_t{5}, int16_t{8}, int16_t{9}, int16_t{10},
                                         int16_t{127}, int16_t{128}, int16_t{129}, int16_t{200}}) {
                SCOPED_TRACE(::testing::PrintToString(input) + " in " + std::to_string(in) +
                             " budget " + std::to_string(start_budget));
                reference_outcome want = reference_decode(input, in, start_budget);
                objid got{};
                int16_t got_in = in;
                int16_t budget = start_budget;
                const uint8_t* end = asn_get_objid(got_in, input.data(), budget, got);
                ASSERT_EQ(end != nullptr, want.ok);
                EXPECT_EQ(got_in, want.in);
                if (!want.ok) continue;
                EXPECT_EQ(budget, want.budget);
                EXPECT_EQ(static_cast<size_t>(end - input.data()), want.consumed);
                ASSERT_EQ(got.count, want.value.count);
                for (int i = 0; i < got.count; ++i) EXPECT_EQ(got.subid[i], want.value.subid[i]);
            }
        }
    }
}

}  // namespace
