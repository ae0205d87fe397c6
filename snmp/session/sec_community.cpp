// The community model of versions 1 and 2c: the community in the clear before the PDU;
// a reply is the Response with the awaited id, from the agent asked, in the version asked.
#include <cstring>
#include "snmp/codec/asn.h"
#include "snmp/session/sec_model.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

int16_t community_prepare(snmp_session* s, snmp_flight*) {
    if (s->community == nullptr) return COM_ERR_NO_SESSION;
    if (s->community_len <= 0) return COM_ERR_NO_SESSION_LEN;
    return SNMP_OK;
}

int16_t community_encode(snmp_session* s, snmp_flight* f, uint8_t* buf, int16_t size) {
    int16_t n = snmpbuild_request(f->request, s->version != SNMP_VERSION_1, buf, size);
    if (n < 0) return n;
    n = auth_outgoing(s->community, buf, n);
    if (n < 0) return n;
    return snmpwrap(n, buf, size, s->community, s->community_len, static_cast<int16_t>(s->version));
}

// A reply's community becomes the session's when the front end asks for that, it fits
// with its NUL, and it is not empty (no request could be sent with an empty one).
void adopt_community(snmp_session* s, const char* community, int16_t wire_len) {
    if (s->adopt_community == nullptr || wire_len < 0) return;
    size_t len = strnlen(community, SNMP_COMMUNITY_BUF - 1);
    if (static_cast<size_t>(wire_len) + 1 > s->adopt_community_size) return;
    if (len == 0 || len + 1 > s->adopt_community_size) return;
    std::memcpy(s->adopt_community, community, len + 1);
    if (reinterpret_cast<const char*>(s->community) == s->adopt_community)
        s->community_len = static_cast<int16_t>(len);
}

// A version 1 Trap has a form of its own and no id: decoded only to see it is one.
bool is_v1_trap(const uint8_t* pos, int32_t pdu_len) {
    if (pdu_len <= 0 || *pos != ASN_PDU_BASE + PDU_TRAP - 1) return false;
    pdu& scratch = g_recv_area.decoded;
    std::memset(&scratch, 0, sizeof scratch);
    int16_t kind = snmpparse(static_cast<int16_t>(pdu_len > INT16_MAX ? INT16_MAX : pdu_len), pos,
                             SNMP_OUTPUT_BUDGET, &scratch);
    scratch.vars.count = VARS_MAX;
    pdu_release(&scratch);
    std::memset(&scratch, 0, sizeof scratch);
    return kind == PDU_TRAP;
}

// Traps are not answers, but a front end may end its wait on one.
bool is_trap(int16_t kind) {
    return kind == PDU_TRAP || kind == PDU_V2TRAP;
}

// A version 1 reply that decodes, but not within the output budget of version 1's records:
// the agent answered, with more than can be taken.
bool beyond_budget(const uint8_t* pos, int32_t pdu_len, reply_pdu* scratch) {
    int16_t kind = snmpparse_reply(static_cast<size_t>(pdu_len), pos, SNMP_DATAGRAM_MAX, false,
                                   scratch);
    sec_drop(scratch);
    return kind == PDU_RESPONSE;
}

int16_t community_take(sec_wait& w, const uint8_t* msg, int32_t len) {
    snmp_session& s = *w.session;
    const snmp_request& request = *w.flight->request;
    if (len > SNMP_DATAGRAM_MAX) return 0;
    // A failed read or an empty datagram goes in as it is: the header check refuses it.
    char* community = g_recv_area.community;
    std::memset(community, 0, SNMP_COMMUNITY_BUF);
    int16_t community_len = 0;
    int32_t version = 0;
    int32_t pdu_len = 0;
    int32_t offset = snmpheader_wide(len, msg, community, &community_len, &version, &pdu_len);
    if (offset < 0) return static_cast<int16_t>(offset);
    adopt_community(&s, community, community_len);
    if (version != s.version) return 0;
    offset = auth_incoming(community, &community_len, g_recv_area.datagram,
                           static_cast<int16_t>(pdu_len > INT16_MAX ? INT16_MAX : pdu_len),
                           static_cast<int16_t>(offset));
    if (offset < 0) return 0;
    const uint8_t* pos = msg + offset;
    if (s.version == SNMP_VERSION_1 && is_v1_trap(pos, pdu_len))
        return request.other_kinds_end_wait ? PDU_TRAP : 0;

    // Version 1's replies decode within the output budget of its records; a version 2c
    // reply may take all that a datagram holds.
    size_t budget = s.version == SNMP_VERSION_1 ? static_cast<size_t>(SNMP_OUTPUT_BUDGET)
                                                : static_cast<size_t>(SNMP_DATAGRAM_MAX);
    int16_t kind = snmpparse_reply(static_cast<size_t>(pdu_len), pos, budget,
                                   s.version != SNMP_VERSION_1, w.reply);
    if (kind < 0) {
        bool awaited = w.reply->req_id == request.req_id;
        sec_drop(w.reply);
        return awaited && s.version == SNMP_VERSION_1 && beyond_budget(pos, pdu_len, w.reply)
                   ? static_cast<int16_t>(COM_ERR_REPLY_TOO_LARGE)
                   : static_cast<int16_t>(0);
    }
    bool answers = w.reply->req_id == request.req_id;
    if (kind == PDU_RESPONSE && answers &&
        (!request.names_must_match || sec_names_match(request, *w.reply)))
        return kind;
    if (kind != PDU_RESPONSE && (answers || is_trap(kind)) && request.other_kinds_end_wait)
        return kind;
    sec_drop(w.reply);
    return 0;
}

}  // namespace

const sec_model sec_community = {community_prepare, community_encode, community_take};
