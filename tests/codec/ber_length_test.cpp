// Lengths and element headers.
#include <gtest/gtest.h>
#include "codec_helpers.h"

namespace {

// Checks the length octets and the tag-and-length header that elements are built on. The length
// decoder is tried on short, long and refused forms, the encoder on the points where its width
// changes and on its upper limit, and the header reader on a right and a wrong tag. For the length
// encoder, count carries the content length in and the total so far out, which is how an element
// grows from its contents back to its tag.
struct length_case {
    bytes input;
    bool ok;
    int expect;  // decoded length, or the error code
    size_t consumed;
};

// The form is judged by the first octet: 0x81 and 0x82 announce one or two length octets, and a
// larger number is refused even when the value is small, as in 83 00 00 01, which would be 1.
TEST(AsnGetLength, DecodesShortAndLongFormsAndRefusesOthers) {
    const length_case cases[] = {
        {{0x00}, true, 0, 1},
        {{0x7F}, true, 127, 1},
        {{0x81, 0x80}, true, 128, 2},
        {{0x82, 0x01, 0x00}, true, 256, 3},
        {{0x82, 0xFF, 0xFF}, true, 65535, 3},
        {{0x80}, false, ASN_ERR_INDEFINITE, 0},
        {{0x83, 0x00, 0x00, 0x01}, false, ASN_ERR_PACKET_SIZE, 0},
        {{0xFF}, false, ASN_ERR_PACKET_SIZE, 0},
        {{0x81}, false, ASN_ERR_END_OF_INPUT, 0},        // length octet missing
        {{0x82, 0x01}, false, ASN_ERR_END_OF_INPUT, 0},  // second one missing
        {{}, false, ASN_ERR_END_OF_INPUT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        uint16_t length = 99;
        auto r = run_get(
            c.input, [&](int16_t& in, const uint8_t* p) { return asn_get_length(in, p, length); });
        ASSERT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(length, c.expect);
            EXPECT_EQ(r.consumed, c.consumed);
            // The count left over after the length octets; here it comes to 0, as no successful
            // row has octets behind the length.
            EXPECT_EQ(r.in, static_cast<int16_t>(c.input.size() - c.consumed));
        } else {
            EXPECT_EQ(r.in, c.expect);
        }
    }
}

// The null pointer shows that the count is tested before the position is read. The length must
// also be set to 0 on this failure, not left at 7.
TEST(AsnGetLength, ZeroInputCountFailsBeforeLooking) {
    int16_t in = 0;
    uint16_t length = 7;
    EXPECT_EQ(asn_get_length(in, nullptr, length), nullptr);
    EXPECT_EQ(in, ASN_ERR_END_OF_INPUT);
    EXPECT_EQ(length, 0);
}

struct put_length_case {
    int16_t length;
    bytes expect;  // empty: failure
    int16_t error;
};

TEST(AsnPutLength, EncodesShortestFormUpTo483) {
    const put_length_case cases[] = {
        {0, {0x00}, 0},
        {127, {0x7F}, 0},
        {128, {0x81, 0x80}, 0},
        {255, {0x81, 0xFF}, 0},
        {256, {0x82, 0x01, 0x00}, 0},
        {300, {0x82, 0x01, 0x2C}, 0},
        {483, {0x82, 0x01, 0xE3}, 0},
        {484, {}, ASN_ERR_TOO_LONG},
        {-1, {}, ASN_ERR_TOO_LONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto r = run_put(8, [&](int16_t& count, uint8_t* p, int16_t& space) {
            // The content length goes in through the same variable that returns the total or the
            // error.
            count = c.length;
            return asn_put_length(count, p, space);
        });
        ASSERT_EQ(r.ok, !c.expect.empty());
        if (r.ok) {
            EXPECT_EQ(r.written, c.expect);
            // Count grows by the octets written: 300 goes in and 303 comes out, as 82 01 2C takes
            // three.
            EXPECT_EQ(r.count, c.length + static_cast<int16_t>(c.expect.size()));
            EXPECT_EQ(r.space, 8 - static_cast<int16_t>(c.expect.size()));
        } else {
            EXPECT_EQ(r.count, c.error);
        }
    }
}

TEST(AsnPutLength, RefusesNullPositionAndShortSpace) {
    int16_t count = 5, space = 10;
    EXPECT_EQ(asn_put_length(count, nullptr, space), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_OUTPUT);

    auto r = run_put(2, [](int16_t& length, uint8_t* p, int16_t& room) {
        length = 300;  // needs three octets
        return asn_put_length(length, p, room);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.count, ASN_ERR_END_OF_INPUT);
    EXPECT_EQ(r.buffer, bytes(2, 0xAA));
}

struct put_header_case {
    int16_t length;  // contents already written
    int16_t space;   // free octets in front of them
    bytes expect;    // the header written; empty: fails with error
    int16_t error;
};

// The one-octet lengths and the longer ones take different ways: both must agree on the
// octets, the counts and where room runs out.
TEST(AsnPutHeader, WritesLengthThenTagOrFailsWithoutRoom) {
    const put_header_case cases[] = {
        {0, 2, {0x30, 0x00}, 0},
        {127, 2, {0x30, 0x7F}, 0},
        {127, 1, {}, ASN_ERR_END_OF_INPUT},
        {127, 0, {}, ASN_ERR_END_OF_INPUT},
        {128, 3, {0x30, 0x81, 0x80}, 0},
        {128, 2, {}, ASN_ERR_END_OF_INPUT},
        {300, 4, {0x30, 0x82, 0x01, 0x2C}, 0},
        {300, 3, {}, ASN_ERR_END_OF_INPUT},
        {484, 8, {}, ASN_ERR_TOO_LONG},
        {-1, 8, {}, ASN_ERR_TOO_LONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " in " << c.space);
        auto r = run_put(c.space, [&](int16_t& count, uint8_t* p, int16_t& space) {
            count = c.length;
            return asn_put_header(count, p, space, ASN_SEQUENCE);
        });
        ASSERT_EQ(r.ok, !c.expect.empty());
        if (r.ok) {
            EXPECT_EQ(r.written, c.expect);
            EXPECT_EQ(r.count, c.length + static_cast<int16_t>(c.expect.size()));
            EXPECT_EQ(r.space, c.space - static_cast<int16_t>(c.expect.size()));
        } else {
            EXPECT_EQ(r.count, c.error);
        }
    }
    int16_t count = 5, space = 10;
    EXPECT_EQ(asn_put_header(count, nullptr, space, ASN_SEQUENCE), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_OUTPUT);
}

TEST(AsnGetHeader, ChecksTagThenReadsLength) {
    // The input ends right after the header, yet the call succeeds: the reader does not check that
    // the three announced content octets are present. That is left to its caller.
    auto r = run_get({0x30, 0x03}, [](int16_t& in, const uint8_t* p) {
        uint16_t length = 0;
        p = asn_get_header(in, p, ASN_SEQUENCE, length);
        EXPECT_EQ(length, 3);
        return p;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.consumed, 2u);

    // 0x31 differs from the expected tag in one bit, and the length behind it is valid, so only
    // the tag can cause the refusal.
    r = run_get({0x31, 0x03}, [](int16_t& in, const uint8_t* p) {
        uint16_t length = 0;
        return asn_get_header(in, p, ASN_SEQUENCE, length);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.in, ASN_ERR_WRONG_TYPE);
}

}  // namespace
