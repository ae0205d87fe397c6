// INTEGER and the unsigned application types.
#include <gtest/gtest.h>
#include "codec_helpers.h"

namespace {

// Drives the integer encoders and decoder through tables of octets and values, then checks that
// what is encoded reads back the same. Decoders move forward and lower the input count and the
// budget, while encoders are handed the end of the free area and write towards its start, raising
// count and lowering space. On failure they return null and leave the error code in the counter
// that otherwise holds the octet count, so the tests look there for it.
struct get_int_case {
    uint8_t tag;  // tag the decoder expects
    bytes input;
    bool ok;
    uint32_t expect;  // the value's 32-bit pattern, or the error code
};

TEST(AsnGetInt, ReadsTwosComplementContents) {
    // Error codes share the uint32_t column with values, so a negative code is sign-extended here:
    // -20 is stored as 0xFFFFFFEC, and the cast back to int16_t in the failure branch gives -20
    // again.
    const auto err = [](int16_t code) { return static_cast<uint32_t>(code); };
    const get_int_case cases[] = {
        {ASN_INTEGER, {0x02, 0x01, 0xFF}, true, 0xFFFFFFFF},
        {ASN_INTEGER, {0x02, 0x02, 0x00, 0xFF}, true, 255},
        {ASN_INTEGER, {0x02, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, true, 4294967295u},
        {ASN_INTEGER, {0x02, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}, false, err(ASN_ERR_TOO_LONG)},
        {ASN_INTEGER, {0x02, 0x06, 0x00, 0, 0, 0, 0, 0}, false, err(ASN_ERR_TOO_LONG)},
        {ASN_INTEGER, {0x02, 0x00}, true, 0},
        {ASN_INTEGER, {0x02, 0x03, 0x01, 0x11, 0x70}, true, 70000},
        {ASN_INTEGER, {0x02, 0x02, 0xFF, 0x80}, true, static_cast<uint32_t>(-128)},
        {ASN_GAUGE, {0x42, 0x01, 0xFF}, true, 0xFFFFFFFF},
        {ASN_COUNTER, {0x41, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00}, true, 0x80000000},
        {ASN_TIMETICKS, {0x43, 0x02, 0x01, 0x00}, true, 256},
        {ASN_INTEGER, {0x41, 0x01, 0x00}, false, err(ASN_ERR_WRONG_TYPE)},
        {ASN_INTEGER, {0x02, 0x02, 0x01}, false, err(ASN_ERR_END_OF_INPUT)},
        {ASN_INTEGER, {0x02, 0x05}, false, err(ASN_ERR_END_OF_INPUT)},
        {ASN_INTEGER, {0x02}, false, err(ASN_ERR_END_OF_INPUT)},
        {ASN_INTEGER, {}, false, err(ASN_ERR_END_OF_INPUT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        // Starts at a value no row expects, so the row with empty contents passes only if the
        // decoder really stores 0.
        int32_t value = 12345;
        int16_t budget = 10;
        auto r = run_get(c.input, [&](int16_t& in, const uint8_t* p) {
            return asn_get_int(in, p, budget, value, c.tag);
        });
        // A fatal check: the branch below reads expect as a value or as an error code, so the
        // outcome must match first. A mismatch ends the test and leaves the later rows unrun.
        ASSERT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(static_cast<uint32_t>(value), c.expect);
            EXPECT_EQ(r.consumed, c.input.size());
            EXPECT_EQ(r.in, 0);
            // Only content octets are charged to the budget, not tag and length. The successful
            // rows have a one-octet length, so size - 2 is the contents: 70000 takes three and
            // leaves 7 of 10.
            EXPECT_EQ(budget, 10 - static_cast<int16_t>(c.input.size() - 2));
        } else {
            EXPECT_EQ(r.in, static_cast<int16_t>(c.expect));
        }
    }
}

TEST(AsnGetInt, ExhaustedBudgetFails) {
    // One less than the two content octets below. The element itself is complete, so the budget is
    // the only cause of failure.
    int16_t budget = 1;
    int32_t value = 0;
    auto r = run_get({0x02, 0x02, 0x01, 0x00}, [&](int16_t& in, const uint8_t* p) {
        return asn_get_int(in, p, budget, value, ASN_INTEGER);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.in, ASN_ERR_OUTPUT_SMALL);
}

struct put_int_case {
    int32_t value;
    bytes expect;  // empty: fails with -20
};

// The width follows the magnitude. 127 and -127 take one content octet, but -128 takes two, FF 80,
// although 80 alone would read back the same. A magnitude of 2147483647 or more is refused, so the
// largest values accepted are 2147483646 and its negative.
TEST(AsnPutInt, EncodesByMagnitude) {
    const put_int_case cases[] = {
        {0, {0x02, 0x01, 0x00}},
        {127, {0x02, 0x01, 0x7F}},
        {128, {0x02, 0x02, 0x00, 0x80}},
        {-1, {0x02, 0x01, 0xFF}},
        {-127, {0x02, 0x01, 0x81}},
        {-128, {0x02, 0x02, 0xFF, 0x80}},
        {70000, {0x02, 0x03, 0x01, 0x11, 0x70}},
        {0x7FFFFF, {0x02, 0x03, 0x7F, 0xFF, 0xFF}},
        {0x800000, {0x02, 0x04, 0x00, 0x80, 0x00, 0x00}},
        {0x7FFFFFFE, {0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFE}},
        {-0x7FFFFFFE, {0x02, 0x04, 0x80, 0x00, 0x00, 0x02}},
        {2147483647, {}},
        {-2147483647, {}},
        {INT32_MIN, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto r = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_int(count, p, space, &c.value);
        });
        ASSERT_EQ(r.ok, !c.expect.empty());
        if (r.ok) {
            EXPECT_EQ(r.written, c.expect);
            EXPECT_EQ(r.count, static_cast<int16_t>(c.expect.size()));
            // Space falls by exactly what count gains: 70000 takes 5 octets and leaves 11 of 16.
            EXPECT_EQ(r.space, 16 - r.count);
        } else {
            EXPECT_EQ(r.count, ASN_ERR_TOO_LONG);
        }
    }
}

struct put_unsigned_case {
    uint8_t tag;
    uint32_t value;
    bytes expect;
};

// A leading zero octet keeps the sign bit clear, so 0x80 becomes 00 80. The five-octet form
// already begins at 2147483647, whose top bit is clear, while 2147483646 still takes four.
TEST(AsnPutUnsigned, EncodesFiveOctetsFrom2147483647) {
    const put_unsigned_case cases[] = {
        {ASN_COUNTER, 0, {0x41, 0x01, 0x00}},
        {ASN_COUNTER, 4294967295u, {0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ASN_COUNTER, 2147483647u, {0x41, 0x05, 0x00, 0x7F, 0xFF, 0xFF, 0xFF}},
        {ASN_GAUGE, 2147483646u, {0x42, 0x04, 0x7F, 0xFF, 0xFF, 0xFE}},
        {ASN_GAUGE, 0x80, {0x42, 0x02, 0x00, 0x80}},
        {ASN_TIMETICKS, 0x8000, {0x43, 0x03, 0x00, 0x80, 0x00}},
        {ASN_TIMETICKS, 0x800000, {0x43, 0x04, 0x00, 0x80, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto r = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_unsigned(count, p, space, &c.value, c.tag);
        });
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.written, c.expect);
        EXPECT_EQ(r.count, static_cast<int16_t>(c.expect.size()));
    }
}

TEST(AsnPutNumbers, OneOctetShortWritesNothing) {
    const int32_t i = 70000;        // 5 octets
    const uint32_t u = 0xFFFFFFFF;  // 7 octets
    // One octet less than the element needs, as in the unsigned call after it.
    auto ri = run_put(4, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_int(count, p, space, &i);
    });
    auto ru = run_put(6, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_unsigned(count, p, space, &u, ASN_COUNTER);
    });
    for (const auto& r : {ri, ru}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.count, ASN_ERR_END_OF_INPUT);
        // The 0xAA fill must survive in the whole buffer: the encoder has to find the space too
        // small before it stores its first octet, not halfway through.
        EXPECT_EQ(r.buffer, bytes(r.buffer.size(), 0xAA));
    }
}

// The first call passes null for both pointers and must report the missing output, which fixes the
// order of the two checks.
TEST(AsnPutNumbers, NullPositionThenNullSource) {
    const int32_t i = 1;
    int16_t count = 0, space = 10;
    EXPECT_EQ(asn_put_int(count, nullptr, space, nullptr), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_OUTPUT);
    uint8_t buf[10];
    // The failed call left its error code in count, so it is cleared before the next one.
    count = 0;
    EXPECT_EQ(asn_put_unsigned(count, buf + 10, space, nullptr, ASN_GAUGE), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_INPUT);
    count = 0;
    // The returned pointer is the start of the element: 1 encodes as 02 01 01, three octets ending
    // at buf + 10, so it begins at buf + 7.
    EXPECT_EQ(asn_put_int(count, buf + 10, space, &i), buf + 7);
}

TEST(AsnNumbers, RoundTripAcrossBoundaries) {
    // Neighbours on both sides of the points where the encoded width changes, up to the largest
    // magnitude the encoder accepts.
    const int32_t values[] = {0,        1,         -1,         127,        128,     -128,
                              -129,     0x7FFF,    0x8000,     -0x8000,    -0x8001, 0x7FFFFF,
                              0x800000, -0x800000, 0x7FFFFFFE, -0x7FFFFFFE};
    for (int32_t v : values) {
        SCOPED_TRACE(v);
        // Eight octets are enough for the longest element here, four content octets plus tag and
        // length.
        auto r = run_put(8, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_int(count, p, space, &v);
        });
        ASSERT_TRUE(r.ok);
        int32_t back = 0;
        int16_t budget = 8;
        auto g = run_get(r.written, [&](int16_t& in, const uint8_t* p) {
            return asn_get_int(in, p, budget, back, ASN_INTEGER);
        });
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(back, v);
    }
}

}  // namespace
