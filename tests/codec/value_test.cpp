// Values, bindings, lists and the release of decoded strings.
#include <gtest/gtest.h>
#include "codec_helpers.h"

namespace {

TEST(AsnPutValue, UnknownTypeCodesRefused) {
    for (int16_t type : std::initializer_list<int16_t>{9, -1, 100}) {
        SCOPED_TRACE(type);
        var_value v{};
        v.type = type;
        auto r = run_put(16, [&](int16_t& count, uint8_t* p, int16_t& space) {
            return asn_put_value(count, p, space, &v);
        });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.count, ASN_ERR_UNKNOWN_TYPE);
    }
    int16_t count = 0, space = 16;
    uint8_t buf[16];
    EXPECT_EQ(asn_put_value(count, buf + 16, space, nullptr), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_INPUT);
    count = 0;
    EXPECT_EQ(asn_put_varbind(count, buf + 16, space, nullptr), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_INPUT);
    count = 0;
    EXPECT_EQ(asn_put_varlist(count, buf + 16, space, nullptr), nullptr);
    EXPECT_EQ(count, ASN_ERR_NO_INPUT);
}

struct get_value_case {
    bytes input;
    int16_t type;  // expected type code, or -1 when refused
    int16_t error;
};

TEST(AsnGetValue, TagSelectsTypeCode) {
    const get_value_case cases[] = {
        {{0x02, 0x01, 0x05}, VT_INTEGER, 0},      {{0x04, 0x01, 'x'}, VT_STRING, 0},
        {{0x06, 0x01, 0x2B}, VT_OBJID, 0},        {{0x05, 0x00}, VT_NULL, 0},
        {{0x40, 0x04, 1, 2, 3, 4}, VT_IPADDR, 0}, {{0x41, 0x01, 0x01}, VT_COUNTER, 0},
        {{0x42, 0x01, 0x01}, VT_GAUGE, 0},        {{0x43, 0x01, 0x01}, VT_TIMETICKS, 0},
        {{0x44, 0x01, 'y'}, VT_OPAQUE, 0},        {{0x07, 0x00}, -1, ASN_ERR_WRONG_TYPE},
        {{0x30, 0x00}, -1, ASN_ERR_WRONG_TYPE},   {{0x45, 0x00}, -1, ASN_ERR_WRONG_TYPE},
        {{}, -1, ASN_ERR_END_OF_INPUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        pdu_ptr holder = new_pdu();  // releases a decoded string
        holder->vars.count = 1;
        var_value& v = holder->vars.binds[0].value;
        int16_t budget = 100;
        auto r = run_get(c.input, [&](int16_t& in, const uint8_t* p) {
            return asn_get_value(in, p, budget, v);
        });
        ASSERT_EQ(r.ok, c.error == 0);
        if (r.ok)
            EXPECT_EQ(v.type, c.type);
        else
            EXPECT_EQ(r.in, c.error);
    }
}

TEST(AsnGetValue, EarlierStringStorageLeftUntouched) {
    // The record holds a string from an earlier message, still owned by its holder.
    uint8_t earlier[] = "earlier";
    pdu_box rec = new_record();
    rec->vars.count = 1;
    rec->vars.binds[0].value.type = VT_STRING;
    rec->vars.binds[0].value.string = {7, earlier};

    bytes bind = tlv(0x30, cat({tlv(0x06, {0x2B}), tlv(0x04, {'n', 'e', 'w'})}));
    bytes msg = tlv(
        0x30,
        cat({tlv(0x02, {0}), tlv(0x04, {'p'}),
             tlv(0xA2, cat({tlv(0x02, {9}), tlv(0x02, {0}), tlv(0x02, {0}), tlv(0x30, bind)}))}));
    received r = receive(msg, *rec);
    ASSERT_EQ(r.kind, PDU_RESPONSE);
    const octet_string& s = rec->vars.binds[0].value.string;
    EXPECT_NE(s.data, earlier);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.data), s.len), "new");
    EXPECT_STREQ(reinterpret_cast<char*>(earlier), "earlier");
    pdu_release(rec.get());  // the new storage is the holder's to give back
    EXPECT_EQ(s.data, nullptr);
}

TEST(AsnGetValue, EmptyObjidAfterAStringIsEmpty) {
    // The datum overlaps: an empty identifier must not show a string's length as its count.
    pdu_ptr rec = new_pdu();
    rec->vars.count = 1;
    var_value& v = rec->vars.binds[0].value;
    int16_t budget = 1000;
    bytes str = tlv(0x04, bytes(200, 'z'));
    auto r = run_get(
        str, [&](int16_t& in, const uint8_t* p) { return asn_get_value(in, p, budget, v); });
    ASSERT_TRUE(r.ok);
    pdu_release(rec.get());
    r = run_get({0x06, 0x00},
                [&](int16_t& in, const uint8_t* p) { return asn_get_value(in, p, budget, v); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(v.type, VT_OBJID);
    EXPECT_EQ(v.oid.count, 0);
}

TEST(AsnGetVarlist, BindingsRunningPastTheDeclaredLengthGoOn) {
    const bytes bind = tlv(0x30, cat({tlv(0x06, {0x2B}), tlv(0x05, {})}));  // 6 octets
    // Declared 4: the first binding leaves it at -2, so reading goes on to the second.
    bytes list = cat({{0x30, 0x04}, bind, bind});
    pdu_ptr rec = new_pdu();
    int16_t budget = 100;
    auto r = run_get(list, [&](int16_t& in, const uint8_t* p) {
        return asn_get_varlist(in, p, budget, rec->vars);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.in, ASN_ERR_END_OF_INPUT);  // bounded by the input count
    EXPECT_EQ(rec->vars.count, 2);

    // Declared exactly: two bindings, done.
    list = tlv(0x30, cat({bind, bind}));
    r = run_get(list, [&](int16_t& in, const uint8_t* p) {
        return asn_get_varlist(in, p, budget, rec->vars);
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(rec->vars.count, 2);

    int16_t in = 10;
    EXPECT_EQ(asn_get_varlist(in, nullptr, budget, rec->vars), nullptr);
    EXPECT_EQ(in, ASN_ERR_NO_INPUT);
}

TEST(PduRelease, ReleasesDecodedStringsAndNullsThem) {
    bytes strings;
    for (int i = 0; i < VARS_MAX; ++i)
        strings = cat({strings, tlv(0x30, cat({tlv(0x06, {0x2B, static_cast<uint8_t>(i)}),
                                               tlv(i % 2 ? 0x44 : 0x04, {'a', 'b'})}))});
    bytes msg = tlv(0x30, cat({tlv(0x02, {0}), tlv(0x04, {'p'}),
                               tlv(0xA2, cat({tlv(0x02, {1}), tlv(0x02, {0}), tlv(0x02, {0}),
                                              tlv(0x30, strings)}))}));
    pdu_box rec = new_record();
    for (int round = 0; round < 3; ++round) {  // a holder reusing one record
        ASSERT_EQ(receive(msg, *rec).kind, PDU_RESPONSE);
        ASSERT_EQ(rec->vars.count, VARS_MAX);
        pdu_release(rec.get());
        for (int i = 0; i < VARS_MAX; ++i) {
            EXPECT_EQ(rec->vars.binds[i].value.string.data, nullptr);
            EXPECT_EQ(rec->vars.binds[i].value.string.len, 0);
        }
    }
    pdu_release(rec.get());  // twice is harmless
    pdu_release(nullptr);
    rec->vars.count = 1000;  // a broken count does not reach past the list
    pdu_release(rec.get());
}

TEST(PduRelease, FailedDecodeKeepsItsStringsReleasable) {
    // Two complete string bindings, then a broken one: the strings already decoded
    // stay counted so that pdu_release finds them (the sanitizer build checks for leaks).
    bytes good = tlv(0x30, cat({tlv(0x06, {0x2B}), tlv(0x04, {'s'})}));
    bytes broken = {0x30, 0x03, 0x06, 0x01};
    bytes pdu_octets = tlv(0xA2, cat({tlv(0x02, {1}), tlv(0x02, {0}), tlv(0x02, {0}),
                                      tlv(0x30, cat({good, good, broken}))}));
    pdu_box rec = new_record();
    EXPECT_EQ(snmpparse(static_cast<int16_t>(pdu_octets.size()), pdu_octets.data(),
                        SNMP_OUTPUT_BUDGET, rec.get()),
              ASN_ERR_END_OF_INPUT);
    EXPECT_EQ(rec->vars.count, 2);
    pdu_release(rec.get());
    EXPECT_EQ(rec->vars.binds[1].value.string.data, nullptr);
}

}  // namespace
