// Version 2 in the codec: Counter64, the exceptions, the v2 PDU kinds, GetBulk requests and
// replies with more bindings than a version 1 record holds; version 1 decodes as before.
#include <gtest/gtest.h>
#include "codec_helpers.h"

namespace {

// One encoded value with the result expected from the version 2 decoder. A nonzero error marks a
// refusal; type is then -1 and is not compared.
struct value_case {
    const char* what;
    bytes input;
    int16_t type;  // type code in version 2, or -1 when refused there
    int16_t error;
    uint64_t counter64;
};

TEST(V2Values, DecodeOnlyInVersionTwo) {
    // The length limit counts octets, not value: nine are allowed when the first is zero, which is
    // what UINT64_MAX needs, while ten are refused although they hold just the number 1. The
    // exceptions must have length zero.
    const value_case cases[] = {
        {"counter64 one octet", {0x46, 0x01, 0x7F}, VT_COUNTER64, 0, 0x7F},
        {"counter64 top bit is no sign", {0x46, 0x01, 0x80}, VT_COUNTER64, 0, 0x80},
        {"counter64 eight octets",
         {0x46, 0x08, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
         VT_COUNTER64,
         0,
         0x7FFFFFFFFFFFFFFEull},
        {"counter64 nine octets",
         {0x46, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         VT_COUNTER64,
         0,
         UINT64_MAX},
        {"counter64 nine octets, first not zero",
         {0x46, 0x09, 0x01, 0, 0, 0, 0, 0, 0, 0, 0},
         -1,
         ASN_ERR_TOO_LONG,
         0},
        {"counter64 ten octets",
         {0x46, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         -1,
         ASN_ERR_TOO_LONG,
         0},
        {"counter64 cut short", {0x46, 0x04, 0x01, 0x02}, -1, ASN_ERR_END_OF_INPUT, 0},
        {"noSuchObject", {0x80, 0x00}, VT_NO_SUCH_OBJECT, 0, 0},
        {"noSuchInstance", {0x81, 0x00}, VT_NO_SUCH_INSTANCE, 0, 0},
        {"endOfMibView", {0x82, 0x00}, VT_END_OF_MIB_VIEW, 0, 0},
        {"exception with a length", {0x80, 0x01, 0x00}, -1, ASN_ERR_BAD_STRUCTURE, 0},
        {"endOfMibView with a length", {0x82, 0x02, 0x05, 0x00}, -1, ASN_ERR_BAD_STRUCTURE, 0},
        {"no such context tag", {0x83, 0x00}, -1, ASN_ERR_WRONG_TYPE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        var_value v{};
        int16_t budget = 100;
        // run_get passes the lambda an input count and a read pointer. On refusal the count no
        // longer tells what is left but holds the error code, which is why r.in is compared with
        // c.error below.
        auto r = run_get(c.input, [&](int16_t& in, const uint8_t* p) {
            return asn_get_value(in, p, budget, v, value_syntax::v2);
        });
        ASSERT_EQ(r.ok, c.error == 0) << r.in;
        if (r.ok) {
            EXPECT_EQ(v.type, c.type);
            EXPECT_EQ(r.consumed, c.input.size());
            if (c.type == VT_COUNTER64) {
                EXPECT_EQ(v.unsigned64, c.counter64);
            }
        } else {
            EXPECT_EQ(r.in, c.error);
        }
        // Version 1 has none of these types.
        var_value v1{};
        // Set again so that the second decode starts from the same budget as the first.
        budget = 100;
        auto r1 = run_get(c.input, [&](int16_t& in, const uint8_t* p) {
            return asn_get_value(in, p, budget, v1);
        });
        EXPECT_FALSE(r1.ok);
        // Version 1 must refuse at the tag, before the length matters: the ten octet counter gives
        // ASN_ERR_TOO_LONG above but ASN_ERR_WRONG_TYPE here.
        EXPECT_EQ(r1.in, ASN_ERR_WRONG_TYPE);
    }
}

// Compares the octets written with fixed ones. A value whose top bit is set gets a zero octet in
// front so that it does not read as negative: 0x80 becomes 46 02 00 80, and UINT64_MAX takes nine
// octets. The decoder also takes 0x80 without that zero, so reading is looser than writing.
TEST(V2Values, EncodeShortestAndRoundTrip) {
    struct {
        uint64_t value;
        bytes wire;
    } const cases[] = {
        {0, {0x46, 0x01, 0x00}},
        {0x7F, {0x46, 0x01, 0x7F}},
        {0x80, {0x46, 0x02, 0x00, 0x80}},
        {0x100000000ull, {0x46, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {UINT64_MAX, {0x46, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        var_value v{};
        v.type = VT_COUNTER64;
        v.unsigned64 = c.value;
        auto r = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_value(count, p, space, &v, value_syntax::v2);
        });
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.written, c.wire);
        EXPECT_EQ(r.count, static_cast<int16_t>(c.wire.size()));
    }
    for (int16_t type : {VT_NO_SUCH_OBJECT, VT_NO_SUCH_INSTANCE, VT_END_OF_MIB_VIEW}) {
        var_value v{};
        v.type = type;
        auto r = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_value(count, p, space, &v, value_syntax::v2);
        });
        ASSERT_TRUE(r.ok);
        // The expected tag relies on the three type codes being consecutive: 0x80, 0x81 and 0x82
        // in the order of the loop.
        EXPECT_EQ(r.written, (bytes{static_cast<uint8_t>(0x80 + type - VT_NO_SUCH_OBJECT), 0}));
        // Not in a version 1 message, and 9 is no type in either.
        auto r1 = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_value(count, p, space, &v);
        });
        EXPECT_EQ(r1.count, ASN_ERR_UNKNOWN_TYPE);
    }
    // The version 1 half of this rule is checked by AsnPutValue.UnknownTypeCodesRefused.
    var_value nine{};
    nine.type = 9;
    auto r = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
        return asn_put_value(count, p, space, &nine, value_syntax::v2);
    });
    EXPECT_EQ(r.count, ASN_ERR_UNKNOWN_TYPE);
}

// A GetBulkRequest, non-repeaters 0 and max-repetitions 10, for 1.3.6.1.2.1 in a
// version 2c message, octet by octet.
TEST(V2Message, GetBulkRequestOctets) {
    pdu_box rec = new_record();
    rec->req_id = 0x1234;
    // GetBulk shares the layout of the other requests: non-repeaters travels in the error_status
    // field and max-repetitions in error_index, so 10 ends up as 02 01 0A.
    rec->error_status = 0;
    rec->error_index = 10;
    rec->vars.count = 1;
    rec->vars.binds[0].name = make_oid({1, 3, 6, 1, 2, 1});
    rec->vars.binds[0].value.type = VT_NULL;
    uint8_t buf[SNMP_MSG_SIZE];
    int16_t n = snmpbuild_v2(PDU_GETBULK, rec.get(), buf, SNMP_MSG_SIZE);
    ASSERT_GT(n, 0);
    // The PDU lies at the end of buf and snmpwrap needs its length; the finished message then
    // starts at buf[0], and n becomes its length.
    n = snmpwrap(n, buf, SNMP_MSG_SIZE, reinterpret_cast<const uint8_t*>("public"), 6,
                 SNMP_VERSION_2C);
    // The lengths add up from the inside: name 7 and null 2 give 0x09, the list holds 11 or 0x0B,
    // the PDU 4 + 3 + 3 + 13 = 23 or 0x17, and the message 3 + 8 + 25 = 36 or 0x24.
    const bytes want = {0x30, 0x24, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',
                        'l',  'i',  'c',  0xA5, 0x17, 0x02, 0x02, 0x12, 0x34, 0x02,
                        0x01, 0x00, 0x02, 0x01, 0x0A, 0x30, 0x0B, 0x30, 0x09, 0x06,
                        0x05, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x05, 0x00};
    ASSERT_EQ(n, static_cast<int16_t>(want.size()));
    EXPECT_EQ(bytes(buf, buf + n), want);
}

TEST(V2Message, KindsPerVersion) {
    pdu_box rec = new_record();
    uint8_t buf[SNMP_MSG_SIZE];
    for (int16_t kind = -1; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        bool v1 = kind >= PDU_GET && kind <= PDU_TRAP;
        bool v2 = kind >= PDU_GET && kind <= PDU_REPORT && kind != PDU_TRAP;
        int16_t n1 = snmpbuild(kind, rec.get(), buf, SNMP_MSG_SIZE);
        int16_t n2 = snmpbuild_v2(kind, rec.get(), buf, SNMP_MSG_SIZE);
        EXPECT_EQ(n1 > 0, v1);
        EXPECT_EQ(n2 > 0, v2);
        if (!v1) {
            EXPECT_EQ(n1, ASN_ERR_UNKNOWN_TYPE);
        }
        if (!v2) {
            EXPECT_EQ(n2, ASN_ERR_UNKNOWN_TYPE);
        }
        if (!v2) continue;
        EXPECT_EQ(buf[SNMP_MSG_SIZE - n2], 0xA0 + kind - 1);
        pdu_ptr back = new_pdu();
        EXPECT_EQ(snmpparse_v2(n2, buf + SNMP_MSG_SIZE - n2, SNMP_OUTPUT_BUDGET, back.get()), kind);
    }
    // A version 1 Trap does not decode as version 2, nor the v2 kinds as version 1.
    for (uint8_t tag : std::initializer_list<uint8_t>{0xA4, 0xA9, 0x30}) {
        const bytes p = {tag, 0x00};
        pdu_ptr back = new_pdu();
        EXPECT_EQ(snmpparse_v2(2, p.data(), SNMP_OUTPUT_BUDGET, back.get()), ASN_ERR_UNKNOWN_TYPE);
    }
    for (uint8_t tag : std::initializer_list<uint8_t>{0xA5, 0xA6, 0xA7, 0xA8}) {
        const bytes p = {tag, 0x00};
        pdu_ptr back = new_pdu();
        EXPECT_EQ(snmpparse(2, p.data(), SNMP_OUTPUT_BUDGET, back.get()), ASN_ERR_UNKNOWN_TYPE);
    }
}

bytes binding(const bytes& name, const bytes& value) {
    return tlv(0x30, cat({name, value}));
}

// id and status are cut to one octet, so they must lie in 0 to 127 to read back unchanged.
// bindings holds whole binding TLVs joined together; the list around them is added here.
bytes response_pdu(int32_t id, int32_t status, const bytes& bindings) {
    return tlv(
        0xA2, cat({tlv(0x02, {static_cast<uint8_t>(id)}), tlv(0x02, {static_cast<uint8_t>(status)}),
                   tlv(0x02, {0}), tlv(0x30, bindings)}));
}

// The name as a whole TLV: 0x2B packs the first two arcs, 1.3, and the other arcs are below 128,
// so one octet holds each, eleven in all.
const bytes if_hc_in_octets_1 = {0x06, 0x0B, 0x2B, 6, 1, 2, 1, 31, 1, 1, 1, 6, 1};

TEST(V2Message, ResponseWithCounter64AndExceptions) {
    const bytes p = response_pdu(
        7, 0,
        cat({binding(if_hc_in_octets_1, {0x46, 0x05, 0x01, 0x00, 0x00, 0x00, 0x02}),
             binding(if_hc_in_octets_1, {0x80, 0x00}), binding(if_hc_in_octets_1, {0x81, 0x00}),
             binding(if_hc_in_octets_1, {0x82, 0x00})}));
    pdu_ptr rec = new_pdu();
    ASSERT_EQ(snmpparse_v2(static_cast<int16_t>(p.size()), p.data(), SNMP_OUTPUT_BUDGET, rec.get()),
              PDU_RESPONSE);
    EXPECT_EQ(rec->req_id, 7);
    ASSERT_EQ(rec->vars.count, 4);
    EXPECT_EQ(rec->vars.binds[0].value.type, VT_COUNTER64);
    // Five octets on the wire, so a value cut to 32 bits would show as 2.
    EXPECT_EQ(rec->vars.binds[0].value.unsigned64, 0x100000002ull);
    EXPECT_EQ(rec->vars.binds[1].value.type, VT_NO_SUCH_OBJECT);
    EXPECT_EQ(rec->vars.binds[2].value.type, VT_NO_SUCH_INSTANCE);
    EXPECT_EQ(rec->vars.binds[3].value.type, VT_END_OF_MIB_VIEW);
    // The same PDU is malformed in a version 1 message.
    pdu_ptr v1 = new_pdu();
    EXPECT_EQ(snmpparse(static_cast<int16_t>(p.size()), p.data(), SNMP_OUTPUT_BUDGET, v1.get()),
              ASN_ERR_WRONG_TYPE);
}

// n bindings of ifHCInOctets.1 with a string value each, so that a leak would show.
bytes string_bindings(int n) {
    bytes out;
    // Each binding takes 19 octets: 13 for the name, 4 for the string and 2 around them.
    for (int i = 0; i < n; ++i)
        out = cat({out, binding(if_hc_in_octets_1, {0x04, 0x02, 'o', 'k'})});
    return out;
}

TEST(V2Message, BulkReplyHoldsWhatItsCapacitySays) {
    const int many = 600;  // far beyond a version 1 record's sixteen
    const bytes p = response_pdu(9, 0, string_bindings(many));
    ASSERT_GT(p.size(), 10000u);
    std::vector<var_bind> storage(many);
    reply_pdu rec{0, 0, 0, 0, static_cast<size_t>(many), storage.data()};
    ASSERT_EQ(snmpparse_reply(static_cast<size_t>(p.size()), p.data(),
                              static_cast<size_t>(SNMP_BULK_BUDGET), true, &rec),
              PDU_RESPONSE);
    EXPECT_EQ(rec.count, static_cast<size_t>(many));
    EXPECT_EQ(rec.req_id, 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(storage[many - 1].value.string.data)), "ok");
    reply_release(&rec);
    EXPECT_EQ(storage[0].value.string.data, nullptr);

    // One binding more than the record holds: refused, nothing written past it, and what
    // was decoded is still releasable.
    rec.capacity = static_cast<size_t>(many - 1);
    EXPECT_EQ(snmpparse_reply(static_cast<size_t>(p.size()), p.data(),
                              static_cast<size_t>(SNMP_BULK_BUDGET), true, &rec),
              ASN_ERR_TOO_MANY_VARS);
    EXPECT_EQ(rec.count, static_cast<size_t>(many - 1));
    EXPECT_EQ(storage[many - 1].value.string.data, nullptr);
    reply_release(&rec);

    // The output budget bounds what is stored, as in version 1.
    rec.capacity = static_cast<size_t>(many);
    EXPECT_EQ(snmpparse_reply(static_cast<size_t>(p.size()), p.data(),
                              static_cast<size_t>(SNMP_OUTPUT_BUDGET), true, &rec),
              ASN_ERR_OUTPUT_SMALL);
    reply_release(&rec);

    reply_pdu none{0, 0, 0, 0, 5, nullptr};
    EXPECT_EQ(snmpparse_reply(static_cast<size_t>(p.size()), p.data(),
                              static_cast<size_t>(SNMP_BULK_BUDGET), true, &none),
              ASN_ERR_TOO_MANY_VARS);
    EXPECT_EQ(snmpparse_reply(static_cast<size_t>(p.size()), p.data(),
                              static_cast<size_t>(SNMP_BULK_BUDGET), true, nullptr),
              ASN_ERR_NO_OUTPUT);
}

TEST(V2Message, SeventeenBindingsStillTooManyForAPduRecord) {
    const bytes p = response_pdu(3, 0, string_bindings(VARS_MAX + 1));
    pdu_ptr rec = new_pdu();
    EXPECT_EQ(snmpparse_v2(static_cast<int16_t>(p.size()), p.data(), SNMP_OUTPUT_BUDGET, rec.get()),
              ASN_ERR_TOO_MANY_VARS);
    EXPECT_EQ(rec->vars.count, VARS_MAX);  // released by the holder
}

}  // namespace

namespace {

// A version 2c message around the PDU, as an agent sends it.
bytes v2c_message(const bytes& pdu) {
    return tlv(0x30, cat({tlv(0x02, {0x01}), tlv(0x04, {'p', 'u', 'b', 'l', 'i', 'c'}), pdu}));
}

TEST(V2Message, BulkReplyBeyondSixteenBitCounts) {
    const int many = 3000;
    const bytes m = v2c_message(response_pdu(4, 0, string_bindings(many)));
    ASSERT_GT(m.size(), 40000u);  // more than the 16-bit counts of version 1 reach
    ASSERT_LE(m.size(), static_cast<size_t>(SNMP_DATAGRAM_MAX));
    char community[SNMP_COMMUNITY_BUF];
    int16_t community_len = 0;
    int32_t version = -1, pdu_len = 0;
    int32_t offset = snmpheader_wide(static_cast<int32_t>(m.size()), m.data(), community,
                                     &community_len, &version, &pdu_len);
    ASSERT_EQ(offset, 15);  // a message length of three octets
    EXPECT_EQ(version, SNMP_VERSION_2C);
    EXPECT_STREQ(community, "public");
    EXPECT_EQ(offset + pdu_len, static_cast<int32_t>(m.size()));
    std::vector<var_bind> storage(many);
    reply_pdu rec{0, 0, 0, 0, static_cast<size_t>(many), storage.data()};
    EXPECT_EQ(snmpparse_reply(static_cast<size_t>(pdu_len), m.data() + offset,
                              static_cast<size_t>(SNMP_BULK_BUDGET), true, &rec),
              PDU_RESPONSE);
    EXPECT_EQ(rec.count, static_cast<size_t>(many));
    EXPECT_EQ(rec.req_id, 4);
    reply_release(&rec);
    // Cut short, or claiming more than was received: refused, never read past the end.
    // (the last string's contents run past the end)
    EXPECT_EQ(snmpparse_reply(static_cast<size_t>(pdu_len - 1), m.data() + offset,
                              static_cast<size_t>(SNMP_BULK_BUDGET), true, &rec),
              ASN_ERR_TOO_LONG);
    reply_release(&rec);
    EXPECT_EQ(snmpheader_wide(static_cast<int32_t>(m.size()) - 1, m.data(), community,
                              &community_len, &version, &pdu_len),
              ASN_ERR_TOO_LONG);
    EXPECT_EQ(snmpheader_wide(SNMP_DATAGRAM_MAX + 1, m.data(), community, &community_len, &version,
                              &pdu_len),
              ASN_ERR_TOO_LONG);
    // Within 16 bits both header readers agree, octet counts included.
    const bytes small = v2c_message(response_pdu(4, 0, string_bindings(3)));
    int16_t in = static_cast<int16_t>(small.size()), len16 = 0;
    EXPECT_EQ(snmpheader(&in, small.data(), community, &community_len, &version, &len16),
              snmpheader_wide(static_cast<int32_t>(small.size()), small.data(), community,
                              &community_len, &version, &pdu_len));
    EXPECT_EQ(len16, pdu_len);
}

}  // namespace

namespace {

// A string value of more than 32767 octets: beyond the primitives' 16-bit counts, taken
// whole where the input and the budget hold it, refused where they do not.
TEST(V2Message, StringValueBeyondSixteenBitCounts) {
    for (size_t n : {32767u, 40000u, 65000u}) {
        SCOPED_TRACE(n);
        const bytes text(n, 'x');
        const bytes p = response_pdu(5, 0, cat({binding(if_hc_in_octets_1, tlv(0x04, text)),
                                                binding(if_hc_in_octets_1, {0x02, 0x01, 0x07})}));
        std::vector<var_bind> storage(4);
        reply_pdu rec{0, 0, 0, 0, storage.size(), storage.data()};
        ASSERT_EQ(snmpparse_reply(p.size(), p.data(), SNMP_DATAGRAM_MAX, true, &rec), PDU_RESPONSE);
        ASSERT_EQ(rec.count, 2u);
        EXPECT_EQ(storage[0].value.type, VT_STRING);
        EXPECT_EQ(storage[0].value.string.len, n);
        EXPECT_EQ(storage[0].value.string.data[n - 1], 'x');
        EXPECT_EQ(storage[0].value.string.data[n], 0);
        EXPECT_EQ(storage[1].value.integer, 7);
        reply_release(&rec);
        // Cut short by one octet, or more than the budget: refused, nothing read past.
        EXPECT_LT(snmpparse_reply(p.size() - 5, p.data(), SNMP_DATAGRAM_MAX, true, &rec), 0);
        reply_release(&rec);
        EXPECT_LT(snmpparse_reply(p.size(), p.data(), n - 1, true, &rec), 0);
        reply_release(&rec);
    }
}

}  // namespace
