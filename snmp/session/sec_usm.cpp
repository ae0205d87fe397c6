// The user-based security model of version 3: every datagram goes through the security
// checks before its PDU is decoded; what fails them is dropped and the wait goes on.
// Discovery is an empty request of its own flight, answered by a Report.
#include <cstring>
#include "snmp/session/sec_model.h"
#include "snmp/snmperr.h"
#include "snmp/transport/trans_internal.h"

namespace {

// Plaintext of a decrypted scoped PDU.
uint8_t g_plain[SNMP_DATAGRAM_MAX];

// The Report of a discovery, decoded here (it names one counter).
var_bind g_report_binds[VARS_MAX];

// Discovery: an empty GetRequest without engine ID or user; the agent's Report tells
// its engine ID, boots and time, which its take learns.
int16_t discover(snmp_session* s, snmp_flight* f) {
    const int32_t msg_id = v3_session_msg_id(s->usm);
    const snmp_request probe{PDU_GET, msg_id, nullptr, 0, 0, 0, false, false};
    snmp_flight d{&probe, false, f->slot, msg_id, false, true};
    int16_t rc = sec_send(s, &d);
    if (rc < 0) return rc;
    reply_pdu report{0, 0, 0, 0, VARS_MAX, g_report_binds};
    rc = sec_await(s, &d, &report);
    sec_drop(&report);
    if (rc == COM_ERR_RECV_TIMEOUT) return USM_ERR_NO_DISCOVERY;
    return rc < 0 ? rc : static_cast<int16_t>(SNMP_OK);
}

int16_t usm_prepare(snmp_session* s, snmp_flight* f) {
    if (s->usm == nullptr || s->usm->user.name_len == 0) return USM_ERR_NO_USER;
    if (!v3_user_ready(&s->usm->user)) return USM_ERR_NO_PROTOCOL;
    f->slot = v3_session_slot(s->usm, s->agent);
    f->resent = false;
    if (s->usm->engines[f->slot].known) return SNMP_OK;
    return discover(s, f);
}

// Each message gets a new message id (and salt); a discovery's was drawn for its request.
int16_t usm_encode(snmp_session* s, snmp_flight* f, uint8_t* buf, int16_t size) {
    v3_session& u = *s->usm;
    v3_out out{};
    if (f->discovery) {
        v3_out_fill(&out, &u.user, nullptr, f->msg_id, 0, trans_now());
    } else {
        f->msg_id = v3_session_msg_id(&u);
        v3_out_fill(&out, &u.user, &u.engines[f->slot], f->msg_id, u.next_salt++, trans_now());
    }
    return v3_build(&out, f->request, buf, size);
}

// A Report for the flight. Discovery's teaches the engine. notInTimeWindow,
// authenticated (so its figures were taken): the request goes out once more. Returns 0
// to wait on, PDU_REPORT for a discovery done, or the failure.
int16_t on_report(sec_wait& w, const v3_header& h) {
    snmp_session& s = *w.session;
    snmp_flight& f = *w.flight;
    if (f.discovery) {
        int16_t rc = v3_engine_learn(&s.usm->engines[f.slot], &s.usm->user, &h, trans_now());
        return rc < 0 ? rc : PDU_REPORT;
    }
    int16_t error = v3_report_error(w.reply->binds, static_cast<int32_t>(w.reply->count));
    sec_drop(w.reply);
    bool authentic = (h.flags & V3_FLAG_AUTH) != 0;
    if (error != USM_ERR_TIME_WINDOW || !authentic || f.resent) return error;
    f.resent = true;
    int16_t rc = sec_send(&s, &f);
    return rc < 0 ? rc : 0;
}

// A message that the engine learned does not vouch for: the agent may have come back
// with a new engine ID. Its unauthenticated Report of an unknown engine, for the message
// in flight, leads to a new discovery and the request once more; whatever the Report
// itself claims is not taken. Anything else is dropped.
int16_t other_engine(sec_wait& w, const uint8_t* msg, int32_t len) {
    snmp_session& s = *w.session;
    snmp_flight& f = *w.flight;
    if (f.resent) return 0;
    v3_engine fresh{};
    v3_expect expect{f.msg_id, USM_LEVEL_NOAUTH};
    v3_header h{};
    const uint8_t* pos = nullptr;
    int32_t pdu_len = 0;
    if (v3_open(msg, len, &expect, &s.usm->user, &fresh, trans_now(), g_plain, &h, &pos,
                &pdu_len) < 0)
        return 0;
    int16_t kind =
        snmpparse_reply(static_cast<size_t>(pdu_len), pos, SNMP_DATAGRAM_MAX, true, w.reply);
    bool unknown = kind == PDU_REPORT &&
                   v3_report_error(w.reply->binds, static_cast<int32_t>(w.reply->count)) ==
                       USM_ERR_UNKNOWN_ENGINE;
    sec_drop(w.reply);
    if (!unknown) return 0;
    f.resent = true;
    v3_engine_wipe(&s.usm->engines[f.slot]);
    int16_t rc = discover(&s, &f);
    if (rc == SNMP_OK) rc = sec_send(&s, &f);
    return rc < 0 ? rc : 0;
}

int16_t usm_take(sec_wait& w, const uint8_t* msg, int32_t len) {
    if (len <= 0) return ASN_ERR_END_OF_INPUT;  // as the community model ends it
    if (len > SNMP_DATAGRAM_MAX) return 0;
    snmp_session& s = *w.session;
    snmp_flight& f = *w.flight;
    v3_session& u = *s.usm;
    v3_engine blank{};
    v3_engine* engine = f.discovery ? &blank : &u.engines[f.slot];
    const auto level = static_cast<uint8_t>(f.discovery ? USM_LEVEL_NOAUTH : u.user.level);
    v3_expect expect{f.msg_id, level};
    v3_header h{};
    const uint8_t* pos = nullptr;
    int32_t pdu_len = 0;
    int16_t rc =
        v3_open(msg, len, &expect, &u.user, engine, trans_now(), g_plain, &h, &pos, &pdu_len);
    if (rc == USM_ERR_UNKNOWN_ENGINE && !f.discovery) return other_engine(w, msg, len);
    if (rc < 0) return 0;
    const snmp_request& request = *f.request;
    int16_t kind =
        snmpparse_reply(static_cast<size_t>(pdu_len), pos, SNMP_DATAGRAM_MAX, true, w.reply);
    if (kind < 0) {
        sec_drop(w.reply);
        return 0;
    }
    if (kind == PDU_REPORT) return on_report(w, h);
    // A reply at another level than the request's, or to another request: dropped.
    bool answers = !f.discovery && (h.flags & USM_LEVEL_AUTHPRIV) == expect.level &&
                   w.reply->req_id == request.req_id;
    if (kind == PDU_RESPONSE && answers &&
        (!request.names_must_match || sec_names_match(request, *w.reply)))
        return kind;
    if (kind != PDU_RESPONSE && answers && request.other_kinds_end_wait) return kind;
    sec_drop(w.reply);
    return 0;
}

}  // namespace

const sec_model sec_usm = {usm_prepare, usm_encode, usm_take};
