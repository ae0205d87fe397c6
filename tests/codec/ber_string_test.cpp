// OCTET STRING, Opaque, NULL and IpAddress.
#include <gtest/gtest.h>
#include <cstdlib>
#include "codec_helpers.h"

namespace {

// Covers the element types whose contents are plain octets or nothing, in both directions. Decoded
// strings arrive in heap storage that the test must free, while encoding reads straight from the
// caller's memory. The failure cases separate contents of the wrong size from input, budget or
// output space that runs out, and the last test checks that a zero input count stops each decoder
// used here before it reads an octet.
struct get_string_case {
    uint8_t tag;
    bytes input;
    int16_t budget;
    int16_t error;  // 0: success, contents are input[2..]
};

// A budget of 2 is enough for two octets, so the extra octet of storage is not charged. The
// announced length 65535 does not fit the int16_t counters and must still be refused as beyond the
// input, not taken for a negative number.
TEST(AsnGetString, TakesStorageOfLenPlusOne) {
    const get_string_case cases[] = {
        {ASN_OCTET_STRING, {0x04, 0x00}, 10, 0},
        {ASN_OCTET_STRING, {0x04, 0x03, 'a', 0x00, 'c'}, 10, 0},
        {ASN_OPAQUE, {0x44, 0x02, 0xDE, 0xAD}, 2, 0},
        {ASN_OCTET_STRING, {0x04, 0x03, 'a', 'b'}, 10, ASN_ERR_TOO_LONG},  // beyond input
        {ASN_OCTET_STRING, {0x04, 0x82, 0xFF, 0xFF, 'a'}, 10, ASN_ERR_TOO_LONG},
        {ASN_OCTET_STRING, {0x04, 0x03, 'a', 'b', 'c'}, 2, ASN_ERR_TOO_LONG},  // beyond budget
        {ASN_OCTET_STRING, {0x04, 0x01, 'a'}, -1, ASN_ERR_TOO_LONG},           // no budget left
        {ASN_OCTET_STRING, {0x44, 0x00}, 10, ASN_ERR_WRONG_TYPE},
        {ASN_OCTET_STRING, {0x04}, 10, ASN_ERR_END_OF_INPUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        // Starts without storage, so the failure branch can tell that a refused element leaves
        // none behind.
        octet_string s{0, nullptr};
        int16_t budget = c.budget;
        auto r = run_get(c.input, [&](int16_t& in, const uint8_t* p) {
            return asn_get_string(in, p, budget, s, c.tag);
        });
        ASSERT_EQ(r.ok, c.error == 0);
        if (r.ok) {
            size_t n = c.input.size() - 2;
            // Holds for the empty string too: its storage is the single closing zero.
            ASSERT_NE(s.data, nullptr);
            EXPECT_EQ(s.len, n);
            EXPECT_EQ(bytes(s.data, s.data + n), bytes(c.input.begin() + 2, c.input.end()));
            // The zero lies behind the counted octets, so len is unchanged by it. Contents may
            // hold zeros of their own, as in the row with 'a', 0, 'c', so len and not the zero
            // marks the end.
            EXPECT_EQ(s.data[n], 0);
            EXPECT_EQ(budget, c.budget - static_cast<int16_t>(n));
            EXPECT_EQ(r.in, 0);
        } else {
            EXPECT_EQ(r.in, c.error);
            EXPECT_EQ(s.data, nullptr);
        }
        // The caller owns the storage after a success; after a failure the pointer is null, which
        // free accepts.
        std::free(s.data);
    }
}

TEST(AsnGetString, ReplacesStorageFoundInDestination) {
    // The old storage must come from malloc because the decoder releases it. A caller therefore
    // has to pass either null or a heap pointer in data, never an uninitialised one.
    octet_string s{3, static_cast<uint8_t*>(std::malloc(4))};
    int16_t budget = 10;
    auto r = run_get({0x04, 0x01, 'z'}, [&](int16_t& in, const uint8_t* p) {
        return asn_get_string(in, p, budget, s, ASN_OCTET_STRING);
    });
    ASSERT_TRUE(r.ok);  // the sanitizer build reports a leak if the old storage stayed
    EXPECT_EQ(s.len, 1);
    EXPECT_EQ(s.data[0], 'z');
    std::free(s.data);
}

struct put_string_case {
    uint8_t tag;
    std::string text;
    bytes prefix;  // tag and length octets
};

// The lengths cover all three forms: up to 127 in one octet, 200 as 81 C8, and 300 as 82 01 2C.
TEST(AsnPutString, WritesContentsLengthTag) {
    const put_string_case cases[] = {
        {ASN_OCTET_STRING, "", {0x04, 0x00}},
        {ASN_OCTET_STRING, "public", {0x04, 0x06}},
        {ASN_OPAQUE, "xy", {0x44, 0x02}},
        {ASN_OCTET_STRING, std::string(200, 'q'), {0x04, 0x81, 0xC8}},
        {ASN_OCTET_STRING, std::string(300, 'q'), {0x04, 0x82, 0x01, 0x2C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        // The record has a non-const pointer, hence the cast. It only borrows the octets, so the
        // text must outlive the call.
        octet_string s{static_cast<uint16_t>(c.text.size()),
                       reinterpret_cast<uint8_t*>(const_cast<char*>(c.text.data()))};
        auto r = run_put(400, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_string(count, p, space, &s, c.tag);
        });
        ASSERT_TRUE(r.ok);
        bytes expect = c.prefix;
        expect.insert(expect.end(), c.text.begin(), c.text.end());
        EXPECT_EQ(r.written, expect);
        EXPECT_EQ(r.count, static_cast<int16_t>(expect.size()));
        EXPECT_EQ(r.space, 400 - r.count);
    }
}

TEST(AsnPutString, Failures) {
    std::string text(484, 'x');
    octet_string big{484, reinterpret_cast<uint8_t*>(text.data())};
    auto r = run_put(490, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_string(count, p, space, &big, ASN_OCTET_STRING);
    });
    EXPECT_EQ(r.count, ASN_ERR_TOO_LONG);

    octet_string three{3, reinterpret_cast<uint8_t*>(text.data())};
    const int16_t sizes[] = {2, 3, 4};  // contents, length, then tag do not fit
    for (int16_t size : sizes) {
        r = run_put(size, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_string(count, p, space, &three, ASN_OCTET_STRING);
        });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.count, ASN_ERR_END_OF_INPUT);
    }

    octet_string hollow{2, nullptr};
    r = run_put(8, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_string(count, p, space, &hollow, ASN_OCTET_STRING);
    });
    EXPECT_EQ(r.count, ASN_ERR_NO_INPUT);
    int16_t count = 0, space = 8;
    EXPECT_EQ(asn_put_string(count, nullptr, space, &three, ASN_OCTET_STRING), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_OUTPUT);
}

TEST(AsnNull, DecodeAndEncode) {
    auto r =
        run_get({0x05, 0x00}, [](int16_t& in, const uint8_t* p) { return asn_get_null(in, p); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.consumed, 2u);
    // The element is complete, but NULL may not have contents, so this is an error of structure
    // and not of input.
    r = run_get({0x05, 0x01, 0x00},
                [](int16_t& in, const uint8_t* p) { return asn_get_null(in, p); });
    EXPECT_EQ(r.in, ASN_ERR_BAD_STRUCTURE);
    r = run_get({0x02, 0x00}, [](int16_t& in, const uint8_t* p) { return asn_get_null(in, p); });
    EXPECT_EQ(r.in, ASN_ERR_WRONG_TYPE);

    auto w = run_put(2, [](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_null(count, p, space);
    });
    EXPECT_EQ(w.written, (bytes{0x05, 0x00}));
    // Two octets fit exactly; having no space left over is not a failure.
    EXPECT_EQ(w.space, 0);
    w = run_put(1, [](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_null(count, p, space);
    });
    EXPECT_EQ(w.count, ASN_ERR_END_OF_INPUT);
    // The single free octet keeps its fill, so a NULL element is never written in part.
    EXPECT_EQ(w.buffer, bytes{0xAA});
}

struct ipaddr_case {
    bytes input;
    int16_t budget;
    int16_t error;
};

// The four address octets are charged to the budget, so 4 is just enough and 3 is not. A length of
// 5 is refused although all five octets are present, while a length of 4 with three octets behind
// it counts as input that ended early.
TEST(AsnIpaddr, DecodeCases) {
    const ipaddr_case cases[] = {
        {{0x40, 0x04, 10, 0, 0, 1}, 4, 0},
        {{0x40, 0x05, 10, 0, 0, 1, 2}, 8, ASN_ERR_BAD_STRUCTURE},
        {{0x40, 0x04, 10, 0, 0}, 8, ASN_ERR_END_OF_INPUT},
        {{0x40, 0x04, 10, 0, 0, 1}, 3, ASN_ERR_OUTPUT_SMALL},
        {{0x04, 0x04, 10, 0, 0, 1}, 8, ASN_ERR_WRONG_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        uint8_t addr[4] = {};
        int16_t budget = c.budget;
        auto r = run_get(c.input, [&](int16_t& in, const uint8_t* p) {
            return asn_get_ipaddr(in, p, budget, addr);
        });
        ASSERT_EQ(r.ok, c.error == 0);
        if (r.ok) {
            EXPECT_EQ(bytes(addr, addr + 4), (bytes{10, 0, 0, 1}));
            EXPECT_EQ(budget, c.budget - 4);
        } else {
            EXPECT_EQ(r.in, c.error);
        }
    }
}

TEST(AsnIpaddr, EncodeKeepsMessageOrder) {
    const uint8_t addr[4] = {192, 168, 1, 2};
    auto w = run_put(6, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_ipaddr(count, p, space, addr);
    });
    EXPECT_EQ(w.written, (bytes{0x40, 0x04, 192, 168, 1, 2}));
    EXPECT_EQ(w.count, 6);
    for (int16_t size : std::initializer_list<int16_t>{3, 5}) {
        w = run_put(size, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_ipaddr(count, p, space, addr);
        });
        EXPECT_EQ(w.count, ASN_ERR_END_OF_INPUT);
    }
    w = run_put(6, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_ipaddr(count, p, space, nullptr);
    });
    EXPECT_EQ(w.count, ASN_ERR_NO_INPUT);
}

TEST(AsnDecoders, ZeroInputCountFailsBeforeLooking) {
    // Each element would decode; an input count of 0 must stop the decoder first.
    const uint8_t int_el[] = {0x02, 0x01, 0x05}, str_el[] = {0x04, 0x00}, null_el[] = {0x05, 0x00};
    const uint8_t oid_el[] = {0x06, 0x01, 0x2B}, ip_el[] = {0x40, 0x04, 1, 2, 3, 4};
    int16_t budget = 10;
    int32_t i = 0;
    octet_string s{0, nullptr};
    objid o{};
    uint8_t addr[4];
    // A failing decoder overwrites this count with its error code, so it is set back to 0 before
    // each further call. Without that, the next decoder would start from a negative count and the
    // test would no longer cover zero.
    int16_t in = 0;
    EXPECT_EQ(asn_get_int(in, int_el, budget, i, ASN_INTEGER), nullptr);
    EXPECT_EQ(in, ASN_ERR_END_OF_INPUT);
    in = 0;
    EXPECT_EQ(asn_get_string(in, str_el, budget, s, ASN_OCTET_STRING), nullptr);
    EXPECT_EQ(in, ASN_ERR_END_OF_INPUT);
    in = 0;
    EXPECT_EQ(asn_get_null(in, null_el), nullptr);
    EXPECT_EQ(in, ASN_ERR_END_OF_INPUT);
    in = 0;
    EXPECT_EQ(asn_get_objid(in, oid_el, budget, o), nullptr);
    EXPECT_EQ(in, ASN_ERR_END_OF_INPUT);
    in = 0;
    EXPECT_EQ(asn_get_ipaddr(in, ip_el, budget, addr), nullptr);
    EXPECT_EQ(in, ASN_ERR_END_OF_INPUT);
    // The budget is shared by the calls that take one, so this single check shows that none of
    // them charged for an element it did not read.
    EXPECT_EQ(budget, 10);
}

}  // namespace
