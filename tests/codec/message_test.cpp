// Whole messages: snmpbuild, snmpwrap, snmpheader, snmpparse.
#include <gtest/gtest.h>
#include "codec_helpers.h"

namespace {

// Checks the SNMP message codec in both directions, comparing encoded octets with known ones and
// decoded records with the records they came from. Building takes two steps: snmpbuild places the
// PDU at the end of a buffer, then snmpwrap puts version, community and message header before it
// and moves the result to the front. Reading mirrors this: snmpheader returns the offset of the
// PDU, and snmpparse takes over from there. Most round trips go through build_message and receive,
// while hand-made octets cover input the encoder refuses to produce. Records filled here are
// pdu_box, because their strings belong to the test; records filled by decoding are pdu_ptr.
const uint8_t public_community[] = {'p', 'u', 'b', 'l', 'i', 'c'};

// Fields not set here stay zero from new_record, which gives the error status and error index of 0
// seen in get_request_40.
pdu_box get_request_record() {
    pdu_box rec = new_record();
    rec->req_id = 1;
    rec->vars.count = 1;
    rec->vars.binds[0].name = sys_descr;
    rec->vars.binds[0].value.type = VT_NULL;
    return rec;
}

TEST(Message, GetRequestBuildsTheFortyOctets) {
    pdu_box rec = get_request_record();
    uint8_t buf[SNMP_MSG_SIZE];
    // 27 octets: 2 for the PDU header, 9 for three one-octet integers, and 16 for the list (2 list
    // header, 2 binding header, 10 name, 2 NULL). They sit at the end of buf, so the comparison
    // counts back from SNMP_MSG_SIZE.
    ASSERT_EQ(snmpbuild(PDU_GET, rec.get(), buf, SNMP_MSG_SIZE), 27);
    EXPECT_EQ(bytes(buf + SNMP_MSG_SIZE - 27, buf + SNMP_MSG_SIZE),
              bytes(get_request_40.begin() + 13, get_request_40.end()));
    // Wrapping adds 13 octets: 2 for the message header, 3 for the version and 8 for the
    // community. The finished message starts at buf[0], no longer at the end.
    ASSERT_EQ(snmpwrap(27, buf, SNMP_MSG_SIZE, public_community, 6, 0), 40);
    EXPECT_EQ(bytes(buf, buf + 40), get_request_40);
}

TEST(Message, GetRequestParsesBack) {
    char community[SNMP_COMMUNITY_BUF];
    // The outputs start at -1, a value the checks below do not accept, so each must really be
    // written.
    int16_t in = 40, community_len = -1, pdu_len = -1;
    int32_t version = -1;
    ASSERT_EQ(snmpheader(&in, get_request_40.data(), community, &community_len, &version, &pdu_len),
              13);
    EXPECT_STREQ(community, "public");
    EXPECT_EQ(community_len, 6);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(pdu_len, 27);
    // The count goes in as the 40 octets received and comes back as what is left from the PDU on:
    // 40 - 13 = 27.
    EXPECT_EQ(in, 27);

    pdu_ptr rec = new_pdu();
    // Nonzero on purpose: new_pdu zeroes the record, so without this the two zero checks below
    // would pass even if parsing never stored the fields.
    rec->error_status = rec->error_index = 77;
    ASSERT_EQ(snmpparse(pdu_len, get_request_40.data() + 13, SNMP_OUTPUT_BUDGET, rec.get()),
              PDU_GET);
    EXPECT_EQ(rec->req_id, 1);
    EXPECT_EQ(rec->error_status, 0);
    EXPECT_EQ(rec->error_index, 0);
    ASSERT_EQ(rec->vars.count, 1);
    EXPECT_EQ(rec->vars.binds[0].name.count, 9);
    EXPECT_TRUE(same_oid(rec->vars.binds[0].name, sys_descr));
    EXPECT_EQ(rec->vars.binds[0].value.type, VT_NULL);
}

// A record whose bindings carry every value type.
pdu_box mixed_record(int16_t count) {
    pdu_box rec = new_record();
    // Static because the bindings keep a pointer to it after this function returns. The record
    // must stay a pdu_box, since pdu_release must not be given this storage.
    static uint8_t text[] = "hello";
    rec->req_id = 0x12345678;
    rec->error_status = 2;
    rec->error_index = -3;
    for (int16_t i = 0; i < count; ++i) {
        var_bind& b = rec->vars.binds[i];
        // 300 does not fit in seven bits, so the last sub-identifier takes two octets on the wire:
        // 2 * 128 + 44 gives 0x82 0x2C.
        b.name = make_oid({1, 3, 6, 1, 2, 1, 2, 2, 1, static_cast<uint32_t>(i % 9 + 1), 300});
        var_value& v = b.value;
        // Types cycle through 0 to 8, so a record needs at least nine bindings to hold them all;
        // with 16, types 0 to 6 occur twice.
        v.type = static_cast<int16_t>(i % 9);
        switch (v.type) {
        case VT_INTEGER: v.integer = -70000 * i; break;
        case VT_STRING:
        case VT_OPAQUE: v.string = {5, text}; break;
        case VT_OBJID: v.oid = make_oid({1, 3, 6, 200, static_cast<uint32_t>(i)}); break;
        case VT_IPADDR:
            v.ipaddr[0] = 10;
            v.ipaddr[3] = static_cast<uint8_t>(i);
            break;
        case VT_NULL: break;
        // The top bit is set, so BER needs a leading zero octet to keep the value positive. With
        // at most 16 bindings the sum ends at 0xFFFFFFFF and does not wrap.
        default: v.unsigned32 = 0xFFFFFFF0u + static_cast<uint32_t>(i); break;
        }
    }
    rec->vars.count = count;
    return rec;
}

void expect_same_value(const var_value& a, const var_value& b) {
    // The type selects the field compared below, so a mismatch has to stop here. ASSERT returns
    // only from this helper; the calling test carries on, already marked as failed.
    ASSERT_EQ(a.type, b.type);
    switch (a.type) {
    case VT_INTEGER: EXPECT_EQ(a.integer, b.integer); break;
    case VT_STRING:
    case VT_OPAQUE:
        // Lengths must agree before memcmp, which would otherwise read past the shorter string.
        ASSERT_EQ(a.string.len, b.string.len);
        EXPECT_EQ(0, std::memcmp(a.string.data, b.string.data, a.string.len));
        break;
    case VT_OBJID: EXPECT_TRUE(same_oid(a.oid, b.oid)); break;
    case VT_IPADDR: EXPECT_EQ(0, std::memcmp(a.ipaddr, b.ipaddr, 4)); break;
    case VT_NULL: break;
    default: EXPECT_EQ(a.unsigned32, b.unsigned32); break;
    }
}

void expect_same_vars(const var_list& a, const var_list& b) {
    // Stops before the loop would index bindings that only one of the lists has.
    ASSERT_EQ(a.count, b.count);
    for (int i = 0; i < a.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same_oid(a.binds[i].name, b.binds[i].name));
        expect_same_value(a.binds[i].value, b.binds[i].value);
    }
}

// The same record goes through four PDU kinds that share one layout. The error fields are nonzero,
// one of them negative, to show that they are carried even in requests.
TEST(Message, SixteenBindingsOfEveryTypeRoundTrip) {
    for (int16_t kind : {PDU_GET, PDU_GETNEXT, PDU_RESPONSE, PDU_SET}) {
        SCOPED_TRACE(kind);
        pdu_box rec = mixed_record(VARS_MAX);
        built m = build_message(kind, *rec, "public");
        ASSERT_GT(m.result, 0);
        EXPECT_EQ(m.message[0], 0x30);
        pdu_ptr back = new_pdu();
        received r = receive(m.message, *back);
        // receive puts any parse error in kind, so this one check covers parsing before the record
        // is read.
        ASSERT_EQ(r.kind, kind);
        EXPECT_EQ(back->req_id, rec->req_id);
        EXPECT_EQ(back->error_status, 2);
        EXPECT_EQ(back->error_index, -3);
        expect_same_vars(rec->vars, back->vars);
    }
}

TEST(Message, TrapFillsTheTrapForm) {
    pdu_box rec = mixed_record(3);
    rec->enterprise = make_oid({1, 3, 6, 1, 4, 1, 311});
    const uint8_t addr[4] = {192, 0, 2, 7};
    std::memcpy(rec->agent_addr, addr, 4);
    rec->generic_trap = 6;
    rec->specific_trap = 1234;
    rec->time_stamp = 0xFFFFFFFF;
    built m = build_message(PDU_TRAP, *rec, "traps");
    ASSERT_GT(m.result, 0);
    pdu_ptr back = new_pdu();
    received r = receive(m.message, *back);
    ASSERT_EQ(r.kind, PDU_TRAP);
    EXPECT_EQ(m.message[static_cast<size_t>(r.header)], 0xA4);
    EXPECT_TRUE(same_oid(back->enterprise, rec->enterprise));
    EXPECT_EQ(bytes(back->agent_addr, back->agent_addr + 4), bytes(addr, addr + 4));
    EXPECT_EQ(back->generic_trap, 6);
    EXPECT_EQ(back->specific_trap, 1234);
    EXPECT_EQ(back->time_stamp, 0xFFFFFFFFu);
    expect_same_vars(rec->vars, back->vars);
}

TEST(Message, PduTagsGiveKinds) {
    const std::pair<uint8_t, int16_t> cases[] = {
        {0xA0, PDU_GET},
        {0xA1, PDU_GETNEXT},
        {0xA2, PDU_RESPONSE},
        {0xA3, PDU_SET},
        {0xA5, ASN_ERR_UNKNOWN_TYPE},
        {0x9F, ASN_ERR_UNKNOWN_TYPE},
        {0x30, ASN_ERR_UNKNOWN_TYPE},
    };
    for (auto [tag, kind] : cases) {
        SCOPED_TRACE(tag);
        bytes m = get_request_40;
        // Octet 13 is the PDU tag, right after the 13 octets of header, version and community.
        // Lengths and contents stay valid, so the tag alone decides the result. The trap tag 0xA4
        // is absent because a trap has a different body; TrapFillsTheTrapForm covers it.
        m[13] = tag;
        pdu_ptr rec = new_pdu();
        EXPECT_EQ(receive(m, *rec).kind, kind);
    }
}

TEST(Message, SeventeenBindingsRefused) {
    pdu_box rec = mixed_record(VARS_MAX);
    // Claims one binding more than the 16 that were filled. The negative count below must be
    // refused with the same code.
    rec->vars.count = VARS_MAX + 1;
    uint8_t buf[SNMP_MSG_SIZE];
    EXPECT_EQ(snmpbuild(PDU_GET, rec.get(), buf, SNMP_MSG_SIZE), ASN_ERR_TOO_MANY_VARS);
    rec->vars.count = -1;
    EXPECT_EQ(snmpbuild(PDU_GET, rec.get(), buf, SNMP_MSG_SIZE), ASN_ERR_TOO_MANY_VARS);

    // The smallest binding, 30 05 06 01 2B 05 00: name 1.3 with a NULL value. The messages are
    // assembled by hand because snmpbuild will not write 17 bindings.
    const bytes bind = tlv(0x30, cat({tlv(0x06, {0x2B}), tlv(0x05, {})}));
    for (int n : {16, 17}) {
        bytes list;
        for (int i = 0; i < n; ++i) list = cat({list, bind});
        bytes msg = tlv(0x30, cat({tlv(0x02, {0}), tlv(0x04, {'p'}),
                                   tlv(0xA2, cat({tlv(0x02, {9}), tlv(0x02, {0}), tlv(0x02, {0}),
                                                  tlv(0x30, list)}))}));
        pdu_ptr back = new_pdu();
        received r = receive(msg, *back);
        EXPECT_EQ(r.kind, n == 16 ? PDU_RESPONSE : int16_t{ASN_ERR_TOO_MANY_VARS});
        // Holds for both sizes: when the 17th binding is refused, the 16 already decoded stay
        // counted in the record.
        EXPECT_EQ(back->vars.count, 16);
    }
}

TEST(Message, EmptyListIsThirtyZero) {
    pdu_ptr rec = new_pdu();
    uint8_t buf[SNMP_MSG_SIZE];
    int16_t n = snmpbuild(PDU_GETNEXT, rec.get(), buf, SNMP_MSG_SIZE);
    // 2 octets of PDU header, 9 for three zero integers and 2 for the empty list.
    ASSERT_EQ(n, 13);
    EXPECT_EQ(bytes(buf + SNMP_MSG_SIZE - 2, buf + SNMP_MSG_SIZE), (bytes{0x30, 0x00}));
}

// A one-binding record whose value is a string of n octets.
pdu_box string_record(std::string& text) {
    pdu_box rec = new_record();
    rec->vars.count = 1;
    rec->vars.binds[0].name = sys_descr;
    rec->vars.binds[0].value.type = VT_STRING;
    // The value points into the caller's text, so text must outlive the record and must not be
    // resized while the record is in use.
    rec->vars.binds[0].value.string = {static_cast<uint16_t>(text.size()),
                                       reinterpret_cast<uint8_t*>(text.data())};
    return rec;
}

TEST(Message, LongMessageCarriesTwoLengthOctets) {
    std::string text(300, 's');
    pdu_box rec = string_record(text);
    built m = build_message(PDU_SET, *rec, "private");
    ASSERT_GT(m.result, 255);
    EXPECT_EQ(m.message[1], 0x82);
    // The length field leaves out the four octets of tag and length themselves. Here the message
    // takes 351 octets, so the field holds 347 = 1 * 256 + 91.
    EXPECT_EQ(m.message[2] * 256 + m.message[3], m.result - 4);
    pdu_ptr back = new_pdu();
    ASSERT_EQ(receive(m.message, *back).kind, PDU_SET);
    expect_same_vars(rec->vars, back->vars);
}

// Sizes text so that the PDU of string_record takes exactly pdu_size octets.
void fit_text(std::string& text, int16_t pdu_size) {
    uint8_t buf[SNMP_MSG_SIZE];
    // Tries each length in turn, because the overhead grows as the nested lengths need more
    // octets. From 256 octets of text on it is 35, so a PDU of 472 needs 437. Texts too long for
    // buf give a negative code, which never equals pdu_size.
    for (size_t t = 0; t < SNMP_MSG_SIZE; ++t) {
        text.assign(t, 'f');
        if (snmpbuild(PDU_SET, string_record(text).get(), buf, SNMP_MSG_SIZE) == pdu_size) return;
    }
    // FAIL leaves only this helper, so callers still have to check the size they get.
    FAIL() << "no text gives a PDU of " << pdu_size;
}

// The room for wrapping is buffer_size - pdu_size; expect is the whole message size or an error
// code.
struct wrap_case {
    int16_t pdu_size;
    int16_t buffer_size;
    int16_t community_len;
    int16_t expect;
};

TEST(Message, WrapNeedsRoomBeforeThePdu) {
    const uint8_t community[20] = {};
    // snmpwrap works backwards: community, version, header. With 14 octets of room, a community of
    // 10 takes 12 and leaves 2, too few for the 3 of the version; one of 5 takes 7, then 3, and
    // leaves exactly the 4 of the header. In the last row the buffer has room, but 475 + 8 + 3 =
    // 486 exceeds the length limit.
    const wrap_case cases[] = {
        {470, 484, 15, ASN_ERR_END_OF_INPUT},  // 14 octets left: the community does not fit
        {470, 484, 13, ASN_ERR_END_OF_INPUT},  // its tag does not
        {470, 484, 10, ASN_ERR_END_OF_INPUT},  // the version does not
        {470, 484, 6, ASN_ERR_END_OF_INPUT},   // the message header does not
        {470, 484, 5, 484},                    // exactly full
        {475, 600, 6, ASN_ERR_TOO_LONG},       // a message length of 484 or more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.community_len);
        std::string text;
        fit_text(text, c.pdu_size);
        pdu_box rec = string_record(text);
        std::vector<uint8_t> buf(static_cast<size_t>(c.buffer_size));
        int16_t n = snmpbuild(PDU_SET, rec.get(), buf.data(), c.buffer_size);
        ASSERT_EQ(n, c.pdu_size);
        EXPECT_EQ(snmpwrap(n, buf.data(), c.buffer_size, community, c.community_len, 0), c.expect);
    }
    // 480 octets of text plus 35 of overhead make 515, more than the 484 available.
    std::string huge(480, 'h');  // a PDU that does not fit at all
    uint8_t buf[SNMP_MSG_SIZE];
    EXPECT_EQ(snmpbuild(PDU_SET, string_record(huge).get(), buf, SNMP_MSG_SIZE),
              ASN_ERR_END_OF_INPUT);
}

TEST(Message, ExactlyFullBufferIsMovedToTheStart) {
    // 484 - 4 (message header) - 3 (version) - 5 (community "abc") = 472 octets of PDU.
    std::string text;
    fit_text(text, 472);
    pdu_box rec = string_record(text);
    built m = build_message(PDU_SET, *rec, "abc");
    // The 12 octets added use up all the room before the PDU, so the message already begins at
    // buf[0] and the move covers no distance.
    ASSERT_EQ(m.result, 484);
    EXPECT_EQ(m.message[0], 0x30);
    EXPECT_EQ(m.message[1], 0x82);
    EXPECT_EQ(m.message[2] * 256 + m.message[3], 480);
    pdu_ptr back = new_pdu();
    ASSERT_EQ(receive(m.message, *back).kind, PDU_SET);
    expect_same_vars(rec->vars, back->vars);
}

TEST(Message, CommunityOf128AcceptedAnd129Refused) {
    pdu_box rec = get_request_record();
    for (size_t len : {size_t{0}, size_t{128}, size_t{129}}) {
        SCOPED_TRACE(len);
        std::string community(len, 'c');
        built m = build_message(PDU_GET, *rec, community);
        // Building succeeds for 129 octets too; the limit is enforced by the receiving side.
        ASSERT_GT(m.result, 0);
        pdu_ptr back = new_pdu();
        received r = receive(m.message, *back);
        if (len <= 128) {
            EXPECT_EQ(r.community, community);
            EXPECT_EQ(r.community_len, static_cast<int16_t>(len));
            EXPECT_EQ(r.kind, PDU_GET);
        } else {
            EXPECT_EQ(r.header, ASN_ERR_TOO_LONG);
        }
    }
}

TEST(Message, CommunityCopyStopsAtZeroOctet) {
    pdu_box rec = get_request_record();
    // The explicit size keeps the zero octet and "cd"; without it the string would end after "ab".
    built m = build_message(PDU_GET, *rec, std::string("ab\0cd", 5));
    pdu_ptr back = new_pdu();
    received r = receive(m.message, *back);
    EXPECT_EQ(r.community, "ab");
    // The length still counts all five octets on the wire, so it can be larger than the length of
    // the copied text.
    EXPECT_EQ(r.community_len, 5);
}

TEST(Message, OtherVersionsPassTheHeader) {
    pdu_box rec = get_request_record();
    for (int16_t version : std::initializer_list<int16_t>{1, 3, 255}) {
        built m = build_message(PDU_GET, *rec, "public", version);
        EXPECT_EQ(m.message[4], static_cast<uint8_t>(version));
        pdu_ptr back = new_pdu();
        received r = receive(m.message, *back);
        EXPECT_EQ(r.header, 13);
        EXPECT_EQ(r.version, static_cast<int8_t>(version));  // one octet, two's complement
    }
}

TEST(Message, DeclaredLengthsBeyondTheReceivedOctetsRefused) {
    char community[SNMP_COMMUNITY_BUF];
    int16_t community_len, pdu_len;
    int32_t version;
    // The message length says 38; fewer octets arrived.
    for (int16_t received_octets : {int16_t{39}, int16_t{13}, int16_t{2}}) {
        int16_t in = received_octets;
        EXPECT_EQ(
            snmpheader(&in, get_request_40.data(), community, &community_len, &version, &pdu_len),
            ASN_ERR_TOO_LONG);
        // The count doubles as an error output: on failure it holds the same code as the return
        // value.
        EXPECT_EQ(in, ASN_ERR_TOO_LONG);
    }
    // Each entry breaks one length or tag. For example, 30 81 announces a length octet that never
    // comes, and 30 04 allows four octets where version and community need six.
    const std::pair<bytes, int16_t> cases[] = {
        {{0x30, 0x82, 0x7F, 0xFF, 0x02, 0x01, 0x00}, ASN_ERR_TOO_LONG},
        {{0x30, 0x81}, ASN_ERR_END_OF_INPUT},
        {{0x30}, ASN_ERR_END_OF_INPUT},
        {{0x31, 0x00}, ASN_ERR_WRONG_TYPE},
        // version and community reach past the message's own length
        {{0x30, 0x04, 0x02, 0x01, 0x00, 0x04, 0x01, 'p', 0xA0, 0x00}, ASN_ERR_TOO_LONG},
        // community length beyond the octets received
        {{0x30, 0x08, 0x02, 0x01, 0x00, 0x04, 0x7F, 'p', 0xA0, 0x00}, ASN_ERR_TOO_LONG},
        {{0x30, 0x03, 0x02, 0x01, 0x00}, ASN_ERR_END_OF_INPUT},
        {{0x30, 0x05, 0x02, 0x06, 0, 0, 0}, ASN_ERR_TOO_LONG},
    };
    for (const auto& [msg, code] : cases) {
        SCOPED_TRACE(::testing::PrintToString(msg));
        bytes copy = msg;  // exactly the octets received, nothing behind them
        int16_t in = static_cast<int16_t>(copy.size());
        EXPECT_EQ(snmpheader(&in, copy.data(), community, &community_len, &version, &pdu_len),
                  code);
    }
}

TEST(Message, ParseStaysWithinThePduLength) {
    // Each prefix of the GetRequest's PDU is refused, never read past.
    for (int16_t len = 1; len < 27; ++len) {
        SCOPED_TRACE(len);
        // The copy holds exactly len octets, while the PDU's own length octet still announces 25
        // more after the header.
        bytes pdu_octets(get_request_40.begin() + 13, get_request_40.begin() + 13 + len);
        pdu_ptr rec = new_pdu();
        int16_t kind = snmpparse(len, pdu_octets.data(), SNMP_OUTPUT_BUDGET, rec.get());
        // Only the sign is checked, because the code depends on which element the cut falls in.
        EXPECT_LT(kind, 0);
    }
}

TEST(Message, LongestObjidRoundTripsAndOneMoreIsRefused) {
    pdu_box rec = new_record();
    rec->vars.count = 1;
    objid& name = rec->vars.binds[0].name;
    name = make_oid({1, 3});
    // Values run from 102 to 227, so the name mixes one-octet sub-identifiers with two-octet ones,
    // which start at 128.
    for (int i = 2; i < OBJID_MAX; ++i) name.subid[i] = 100u + static_cast<uint32_t>(i);
    name.count = OBJID_MAX;
    rec->vars.binds[0].value.type = VT_NULL;
    built m = build_message(PDU_RESPONSE, *rec, "public");
    ASSERT_GT(m.result, 0);
    pdu_ptr back = new_pdu();
    ASSERT_EQ(receive(m.message, *back).kind, PDU_RESPONSE);
    EXPECT_TRUE(same_oid(back->vars.binds[0].name, name));

    // The same binding with a 129th sub-identifier added on the wire.
    bytes contents = {0x2B};
    // 0x2B stands for the first two sub-identifiers (1 * 40 + 3), and the loop adds 127 more,
    // giving 129 from 128 octets.
    for (int i = 2; i < OBJID_MAX + 1; ++i) contents.push_back(0x05);
    bytes bind = tlv(0x30, cat({tlv(0x06, contents), tlv(0x05, {})}));
    bytes msg = tlv(
        0x30,
        cat({tlv(0x02, {0}), tlv(0x04, {'p'}),
             tlv(0xA2, cat({tlv(0x02, {1}), tlv(0x02, {0}), tlv(0x02, {0}), tlv(0x30, bind)}))}));
    pdu_ptr refused = new_pdu();
    EXPECT_EQ(receive(msg, *refused).kind, ASN_ERR_TOO_LONG);

    // name refers into the record, so raising its count is enough to make the next build see 129
    // sub-identifiers.
    name.count = OBJID_MAX + 1;
    EXPECT_EQ(build_message(PDU_RESPONSE, *rec, "public").result, ASN_ERR_TOO_LONG);
}

// Each call spoils one argument and keeps the others usable, so the code returned belongs to that
// argument.
TEST(Message, ArgumentChecks) {
    pdu_box rec = get_request_record();
    uint8_t buf[SNMP_MSG_SIZE];
    EXPECT_EQ(snmpbuild(PDU_GET, nullptr, buf, SNMP_MSG_SIZE), ASN_ERR_NO_INPUT);
    EXPECT_EQ(snmpbuild(PDU_GET, rec.get(), nullptr, SNMP_MSG_SIZE), ASN_ERR_NO_OUTPUT);
    EXPECT_EQ(snmpbuild(PDU_GET, rec.get(), buf, -1), ASN_ERR_NEG_OUTPUT);
    EXPECT_EQ(snmpbuild(0, rec.get(), buf, SNMP_MSG_SIZE), ASN_ERR_UNKNOWN_TYPE);
    EXPECT_EQ(snmpbuild(6, rec.get(), buf, SNMP_MSG_SIZE), ASN_ERR_UNKNOWN_TYPE);
    // One octet less than the 27 this PDU needs.
    EXPECT_EQ(snmpbuild(PDU_GET, rec.get(), buf, 26), ASN_ERR_END_OF_INPUT);
    EXPECT_EQ(snmpbuild(PDU_GET, rec.get(), buf, 0), ASN_ERR_END_OF_INPUT);

    EXPECT_EQ(snmpwrap(27, nullptr, SNMP_MSG_SIZE, public_community, 6, 0), ASN_ERR_NO_OUTPUT);
    EXPECT_EQ(snmpwrap(27, buf, SNMP_MSG_SIZE, nullptr, 6, 0), ASN_ERR_NO_SESSION);
    EXPECT_EQ(snmpwrap(-1, buf, SNMP_MSG_SIZE, public_community, 6, 0), ASN_ERR_NEG_INPUT);
    EXPECT_EQ(snmpwrap(27, buf, -1, public_community, 6, 0), ASN_ERR_NEG_INPUT);
    EXPECT_EQ(snmpwrap(27, buf, SNMP_MSG_SIZE, public_community, -1, 0), ASN_ERR_NEG_INPUT);
    // A PDU size larger than the buffer it is said to lie in.
    EXPECT_EQ(snmpwrap(485, buf, SNMP_MSG_SIZE, public_community, 6, 0), ASN_ERR_END_OF_INPUT);

    char community[SNMP_COMMUNITY_BUF];
    int16_t in = 40, community_len, pdu_len;
    int32_t version;
    const uint8_t* m = get_request_40.data();
    EXPECT_EQ(snmpheader(&in, nullptr, community, &community_len, &version, &pdu_len),
              ASN_ERR_NO_INPUT);
    EXPECT_EQ(snmpheader(nullptr, m, community, &community_len, &version, &pdu_len),
              ASN_ERR_NO_INPUT);
    // The code depends on which output is null: community and its length give one, version and PDU
    // length another.
    EXPECT_EQ(snmpheader(&in, m, nullptr, &community_len, &version, &pdu_len), COM_ERR_NO_SESSION);
    EXPECT_EQ(snmpheader(&in, m, community, nullptr, &version, &pdu_len), COM_ERR_NO_SESSION);
    EXPECT_EQ(snmpheader(&in, m, community, &community_len, nullptr, &pdu_len), ERR_UNSPECIFIED);
    EXPECT_EQ(snmpheader(&in, m, community, &community_len, &version, nullptr), ERR_UNSPECIFIED);
    in = 0;
    EXPECT_EQ(snmpheader(&in, m, community, &community_len, &version, &pdu_len),
              ASN_ERR_END_OF_INPUT);

    const uint8_t* p = m + 13;
    EXPECT_EQ(snmpparse(-1, p, SNMP_OUTPUT_BUDGET, rec.get()), ASN_ERR_NEG_INPUT);
    EXPECT_EQ(snmpparse(27, nullptr, SNMP_OUTPUT_BUDGET, rec.get()), ASN_ERR_NO_INPUT);
    EXPECT_EQ(snmpparse(27, p, -1, rec.get()), ASN_ERR_NEG_OUTPUT);
    EXPECT_EQ(snmpparse(27, p, SNMP_OUTPUT_BUDGET, nullptr), ASN_ERR_NO_OUTPUT);
    EXPECT_EQ(snmpparse(0, p, SNMP_OUTPUT_BUDGET, rec.get()), ASN_ERR_END_OF_INPUT);
    // The same 27 octets parse with the normal budget in GetRequestParsesBack, so the budget of 3
    // alone causes this error.
    EXPECT_EQ(snmpparse(27, p, 3, rec.get()), ASN_ERR_OUTPUT_SMALL);
}

}  // namespace
