// The v3 message codec and the checks on received messages.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include "snmp/snmperr.h"
#include "snmp/security/v3sec.h"
#include "tests/usm/usm_helpers.h"

namespace {

// Used by pdu_ptr. pdu_release needs a live pdu, so it runs before delete frees the struct itself.
struct pdu_deleter {
    void operator()(pdu* p) const {
        pdu_release(p);
        delete p;
    }
};
using pdu_ptr = std::unique_ptr<pdu, pdu_deleter>;

// Makes a request with the one binding 1.3.6.1.2.1.1.1.0 and a null value. The PDU type is not
// stored here; the caller hands PDU_GET to v3_build.
pdu_ptr get_request(int32_t id) {
    pdu_ptr p(new pdu{});
    p->req_id = id;
    p->vars.count = 1;
    objid& o = p->vars.binds[0].name;
    // o.count is both the next free slot and the length, so it must start at zero, which new pdu{}
    // sees to. Nine arcs leave it at 9.
    for (uint32_t a : {1u, 3u, 6u, 1u, 2u, 1u, 1u, 1u, 0u}) o.subid[o.count++] = a;
    p->vars.binds[0].value.type = VT_NULL;
    return p;
}

// The discovery request: msgID 1, reportable, no engine, no user, GetRequest id 2.
const octets discovery_msg =
    from_hex("3038"
             "020103"                                // msgVersion 3
             "300e020101020300ffe3040104020103"      // msgID 1, msgMaxSize 65507, reportable, USM
             "0410300e0400020100020100040004000400"  // empty security parameters
             "301104000400a00b0201020201000201003000");  // scoped PDU, empty contexts
// Where the flags and the security model lie in it.
constexpr std::size_t discovery_flags = 17;
// Counted from the first octet: 2 for the outer header, 3 for the version, 2 for the inner header,
// 3 for msgID and 5 for the size make 15. The flags value follows its two header octets at 17, the
// model value likewise at 20.
constexpr std::size_t discovery_model = 20;

TEST(V3Build, DiscoveryMessageOctetForOctet) {
    v3_user user{};
    v3_out out{};
    v3_out_fill(&out, &user, nullptr, 1, 0, 0);
    pdu_ptr probe(new pdu{});
    probe->req_id = 2;
    uint8_t buf[484];
    const snmp_request get{PDU_GET, probe->req_id, probe->vars.binds, 0, 0, 0, false, false};
    int16_t n = v3_build(&out, &get, buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(octets(buf, buf + n), discovery_msg);
}

// A user and an engine that know each other's keys.
struct secured : ::testing::Test {
    v3_user user{};
    v3_engine engine{};
    uint8_t buf[484];
    uint8_t scratch[484];
    // The length of the message in buf. build sets it and open reads it, so a test can shorten the
    // message by changing len alone.
    int16_t len = 0;

    // Gives the user the keys its level calls for, then teaches the engine boots 5 and time 1000
    // as of local time 100. It returns void because the ASSERT macros need that.
    void make(int16_t level, int16_t auth, int16_t priv) {
        ASSERT_EQ(v3_user_name(&user, "alice", ""), SNMP_OK);
        user.level = level;
        // Each key is set only at a level that uses it, so a NOAUTH user gets none and an AUTH
        // user gets no privacy key. The 15 is the length of either password.
        if (level != USM_LEVEL_NOAUTH) {
            ASSERT_EQ(v3_user_auth_key(&user, auth, "alice-auth-pass", 15), SNMP_OK);
        }
        if (level == USM_LEVEL_AUTHPRIV) {
            ASSERT_EQ(v3_user_priv_key(&user, priv, "alice-priv-pass", 15), SNMP_OK);
        }
        v3_header h{};
        std::memcpy(h.usm.engine_id, "\x80\x00\x1f\x88\x04engine", 11);
        h.usm.engine_id_len = 11;
        h.usm.boots = 5;
        h.usm.time = 1000;
        // Comes last, since it takes both the user with its keys and the filled header. Local time
        // 100 is the base from which the time tests count.
        ASSERT_EQ(v3_engine_learn(&engine, &user, &h, 100), SNMP_OK);
    }

    void build(int32_t msg_id, int64_t now) {
        v3_out out{};
        v3_out_fill(&out, &user, &engine, msg_id, 42, now);
        pdu_ptr request = get_request(77);
        const snmp_request get{PDU_GET, request->req_id, request->vars.binds,
                               static_cast<size_t>(request->vars.count), 0, 0, false, false};
        len = v3_build(&out, &get, buf, sizeof buf);
        ASSERT_GT(len, 0);
    }

    // Opens the message in buf, expecting msg_id and the user's own level, and returns the code of
    // v3_open unchanged. *kind is written only on success, so a caller's starting value survives a
    // refusal.
    int16_t open(int32_t msg_id, int64_t now, int16_t* kind = nullptr) {
        v3_expect expect{msg_id, static_cast<uint8_t>(user.level)};
        v3_header h{};
        const uint8_t* pos = nullptr;
        int32_t pdu_len = 0;
        int16_t rc = v3_open(buf, len, &expect, &user, &engine, now, scratch, &h, &pos, &pdu_len);
        // pos and pdu_len are used only after a successful open. Tests that care about the code
        // alone pass no kind and skip the parse.
        if (rc == SNMP_OK && kind != nullptr) {
            pdu_ptr got(new pdu{});
            *kind = snmpparse_v2(static_cast<int16_t>(pdu_len), pos, SNMP_OUTPUT_BUDGET, got.get());
            // The id that build put in, so a match shows that the PDU came through intact,
            // decrypted where the level asks for it.
            EXPECT_EQ(got->req_id, 77);
        }
        return rc;
    }

    // Runs even when an ASSERT has ended the test body, so the key material is wiped on that path
    // too.
    void TearDown() override {
        v3_user_wipe(&user);
        v3_engine_wipe(&engine);
    }
};

TEST_F(secured, EveryLevelAndProtocolRoundTrips) {
    struct row {
        int16_t level, auth, priv;
    };
    const row rows[] = {
        {USM_LEVEL_NOAUTH, USM_AUTH_NONE, USM_PRIV_NONE},
        {USM_LEVEL_AUTH, USM_AUTH_MD5, USM_PRIV_NONE},
        {USM_LEVEL_AUTH, USM_AUTH_SHA512, USM_PRIV_NONE},
        {USM_LEVEL_AUTHPRIV, USM_AUTH_SHA, USM_PRIV_AES},
        {USM_LEVEL_AUTHPRIV, USM_AUTH_SHA, USM_PRIV_AES256},
        {USM_LEVEL_AUTHPRIV, USM_AUTH_MD5, USM_PRIV_AES192},
        {USM_LEVEL_AUTHPRIV, USM_AUTH_SHA256, USM_PRIV_DES},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(usm_auth_name(r.auth)) + "/" + usm_priv_name(r.priv));
        // Skips a privacy protocol that this build does not offer. Rows without privacy run
        // whatever usm_priv_available says about USM_PRIV_NONE.
        if (!usm_priv_available(r.priv) && r.priv != USM_PRIV_NONE) continue;
        // Clears the keys of the row before, which a lower level would not overwrite. The engine
        // is taught again by make.
        user = v3_user{};
        make(r.level, r.auth, r.priv);
        build(9, 100);
        int16_t kind = 0;
        EXPECT_EQ(open(9, 100, &kind), SNMP_OK);
        EXPECT_EQ(kind, PDU_GET);
    }
}

// Flips the low bit of one octet at a time and flips it back before the next. Which check refuses
// depends on the octet hit, so any code but SNMP_OK will do.
TEST_F(secured, EveryChangedOctetIsRefused) {
    make(USM_LEVEL_AUTHPRIV, USM_AUTH_SHA256, USM_PRIV_AES);
    build(9, 100);
    for (int16_t i = 0; i < len; ++i) {
        buf[i] ^= 0x01;
        EXPECT_NE(open(9, 100), SNMP_OK) << "octet " << i;
        buf[i] ^= 0x01;
    }
    // With all the flips undone the message opens, so the refusals came from the changed octets
    // and not from the setup.
    EXPECT_EQ(open(9, 100), SNMP_OK);
}

TEST_F(secured, TruncatedMessagesAreRefused) {
    make(USM_LEVEL_AUTHPRIV, USM_AUTH_SHA, USM_PRIV_AES);
    build(9, 100);
    const int16_t whole = len;
    // The loop counts with the member len because open reads it. The octets beyond len are still
    // in buf, so a decoder that ran past the given length would find valid data there.
    for (len = 0; len < whole; ++len) EXPECT_LT(open(9, 100), 0) << "length " << len;
}

// Each step spoils one thing and puts it back before the next, so that the expected code can come
// from one check only. Flipping the same bit twice restores the engine id.
TEST_F(secured, OtherMessageIdEngineOrUserIsDropped) {
    make(USM_LEVEL_AUTH, USM_AUTH_SHA, USM_PRIV_NONE);
    build(9, 100);
    EXPECT_EQ(open(10, 100), COM_ERR_NO_SUCH_ID);
    engine.id[0] ^= 1;
    EXPECT_EQ(open(9, 100), USM_ERR_UNKNOWN_ENGINE);
    engine.id[0] ^= 1;
    user.name[0] = 'b';
    EXPECT_EQ(open(9, 100), USM_ERR_UNKNOWN_USER);
    user.name[0] = 'a';
    // Keys localized to another engine: the digest does not match.
    engine.auth_kul.octets[3] ^= 1;
    EXPECT_EQ(open(9, 100), USM_ERR_WRONG_DIGEST);
}

TEST_F(secured, TimeWindow) {
    make(USM_LEVEL_AUTH, USM_AUTH_MD5, USM_PRIV_NONE);
    build(9, 100);  // carries boots 5, time 1000
    // 150 seconds late is still in the window; 151 is not.
    EXPECT_EQ(open(9, 250), SNMP_OK);
    // At 251 the engine's clock stands at 1000 + (251 - 100) = 1151, which is 151 ahead of the
    // 1000 in the message.
    EXPECT_EQ(open(9, 251), USM_ERR_TIME_WINDOW);
    // An engine that has rebooted since: older boots are refused.
    engine.boots = 6;
    // Local time is back at 100, where the times agree, so only the boots can cause the refusal.
    EXPECT_EQ(open(9, 100), USM_ERR_TIME_WINDOW);
}

TEST_F(secured, NewerFiguresMoveTheEngineClockForward) {
    make(USM_LEVEL_AUTH, USM_AUTH_SHA, USM_PRIV_NONE);
    engine.boots = 4;
    build(9, 100);  // message says boots 4 too; make it newer by rebuilding after a bump
    engine.boots = 5;
    engine.time = 2000;
    // This message replaces the first one and carries boots 5 and time 2000, as local time 100 is
    // still the moment the engine was learned.
    build(9, 100);
    // The receiver now knows less than the message says: boots 4 against 5. Opening it must
    // therefore take over the message's figures.
    engine.boots = 4;
    engine.time = 0;
    EXPECT_EQ(open(9, 300), SNMP_OK);
    EXPECT_EQ(engine.boots, 5);
    EXPECT_EQ(engine.time, 2000);
    EXPECT_EQ(engine.stamp, 300);
    // The clock runs on from the new stamp: 2000 + (310 - 300) = 2010.
    EXPECT_EQ(v3_engine_time(&engine, 310), 2010);
}

TEST(V3Header, RefusesOtherVersionsAndBadFlags) {
    v3_header h{};
    // A v1 GetRequest.
    const octets v1_msg = from_hex("302602010004067075626c6963a01902010102010002010030"
                                   "0e300c06082b060102010101000500");
    EXPECT_EQ(v3_header_decode(static_cast<int16_t>(v1_msg.size()), v1_msg.data(), &h),
              COM_ERR_BAD_VERSION);
    // Privacy without authentication.
    octets msg = discovery_msg;
    msg[discovery_flags] = 0x06;
    // 0x06 is the reportable bit 0x04 with the privacy bit 0x02, while the authentication bit 0x01
    // is missing.
    EXPECT_LT(v3_header_decode(static_cast<int16_t>(msg.size()), msg.data(), &h), 0);
    msg[discovery_flags] = 0x04;  // reportable only: fine
    EXPECT_EQ(v3_header_decode(static_cast<int16_t>(msg.size()), msg.data(), &h), SNMP_OK);
    // The flags keep the value just accepted, so the security model alone causes this refusal.
    msg[discovery_model] = 0x01;  // security model 1
    EXPECT_EQ(v3_header_decode(static_cast<int16_t>(msg.size()), msg.data(), &h),
              COM_ERR_BAD_VERSION);
}

// The last arcs pick the error. A counter that is not in the mapping, an identifier without its
// final 0 and an empty binding list all give the general USM_ERR_REPORT.
TEST(V3Report, CountersNameTheFailure) {
    struct row {
        std::initializer_list<uint32_t> arcs;
        int16_t error;
    };
    const row rows[] = {
        {{1, 3, 6, 1, 6, 3, 15, 1, 1, 1, 0}, USM_ERR_UNSUPPORTED_LEVEL},
        {{1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0}, USM_ERR_TIME_WINDOW},
        {{1, 3, 6, 1, 6, 3, 15, 1, 1, 3, 0}, USM_ERR_UNKNOWN_USER},
        {{1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0}, USM_ERR_UNKNOWN_ENGINE},
        {{1, 3, 6, 1, 6, 3, 15, 1, 1, 5, 0}, USM_ERR_WRONG_DIGEST},
        {{1, 3, 6, 1, 6, 3, 15, 1, 1, 6, 0}, USM_ERR_DECRYPTION},
        {{1, 3, 6, 1, 6, 3, 12, 1, 5, 0}, USM_ERR_UNKNOWN_CONTEXT},
        {{1, 3, 6, 1, 6, 3, 11, 2, 1, 3, 0}, USM_ERR_REPORT},
        {{1, 3, 6, 1, 6, 3, 15, 1, 1}, USM_ERR_REPORT},
    };
    for (const row& r : rows) {
        // A new zeroed pdu for each row, because the arcs are appended at o.count and would
        // otherwise follow those of the last row.
        pdu_ptr report(new pdu{});
        report->vars.count = 1;
        objid& o = report->vars.binds[0].name;
        for (uint32_t a : r.arcs) o.subid[o.count++] = a;
        EXPECT_EQ(v3_report_error(report->vars.binds, report->vars.count), r.error);
    }
    pdu_ptr empty(new pdu{});
    EXPECT_EQ(v3_report_error(empty->vars.binds, empty->vars.count), USM_ERR_REPORT);
}

}  // namespace
