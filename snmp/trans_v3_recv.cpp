// snmprecv_v3 and the discovery wait: every datagram goes through the security checks
// before its PDU is decoded; what fails them is dropped and the wait goes on.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/trans_internal.h"
#include "snmp/trans_v3.h"

namespace {

// Plaintext of a decrypted scoped PDU.
uint8_t g_plain[SNMP_DATAGRAM_MAX];

// What one wait is for.
struct v3_wait {
    v3_session* s;
    v3_expect expect;
    v3_engine* engine;  // the agent's, or a blank one during discovery
    bulk_pdu* record;   // the caller's record, or a view of a sixteen-binding one
    int32_t budget;     // a bulk reply's may pass 16 bits
    int64_t start;
    int32_t timeout;
    v3_header h;  // of the message returned
};

bool from_agent(const net::sockaddr_in& from) {
    return g_trans.have_last_dest && from.sin_addr == g_trans.last_dest.sin_addr &&
           from.sin_port == g_trans.last_dest.sin_port;
}

// Releases what a decode left in the record; a failed decode's count still tells.
void drop(bulk_pdu* record) {
    bulk_release(record);
    record->count = 0;
    record->req_id = record->error_status = record->error_index = 0;
}

// Reads one datagram and checks it; returns its PDU kind, 0 to drop it, or an error
// code that ends the wait.
int16_t take_datagram(v3_wait& w, int16_t sock) {
    net::sockaddr_in from{};
    int16_t from_len = sizeof from;
    int32_t got =
        net::bsd_recvfrom(sock, g_recv_area.datagram, net::datagram_max, 0, &from, &from_len);
    if (got <= 0) return ASN_ERR_END_OF_INPUT;  // as the community transport ends it
    if (!from_agent(from) || got > SNMP_DATAGRAM_MAX) return 0;
    const uint8_t* pos = nullptr;
    int32_t pdu_len = 0;
    int16_t rc = v3_open(g_recv_area.datagram, got, &w.expect, &w.s->user, w.engine, trans_now(),
                         g_plain, &w.h, &pos, &pdu_len);
    if (rc < 0) return 0;
    int16_t kind = snmpparse_bulk(pdu_len, pos, w.budget, w.record);
    if (kind <= 0) {
        drop(w.record);
        return 0;
    }
    return kind;
}

// Waits until a message passes the checks; returns its kind or an error code.
int16_t wait_message(v3_wait& w) {
    for (;;) {
        int16_t sock = static_cast<int16_t>(g_trans.sock);
        if (sock < 0) return COM_ERR_NO_SOCKET;  // closed under the wait
        if (!trans_wait_pass(sock, false, w.start, w.timeout)) {
            if (trans_elapsed(w.start) >= w.timeout) return COM_ERR_RECV_TIMEOUT;
            continue;
        }
        int16_t kind = take_datagram(w, sock);
        if (kind != 0) return kind;
    }
}

// A Report for the request in flight. notInTimeWindow, authenticated (so its figures
// were taken): the request goes out once more. Returns 0 to wait on, or the failure.
int16_t on_report(v3_wait& w) {
    int16_t error = v3_report_error(w.record->binds, w.record->count);
    bool authentic = (w.h.flags & V3_FLAG_AUTH) != 0;
    if (error != USM_ERR_TIME_WINDOW || !authentic || w.s->resent) return error;
    w.s->resent = true;
    drop(w.record);
    int16_t rc = trans_v3_send_request(w.s, w.timeout);
    if (rc < 0) return rc;
    w.expect.msg_id = w.s->msg_id;
    return 0;
}

// Whether a GetResponse names what the caller expects (snmp_expect_names); single is the
// sixteen-binding record that record views, or null for a bulk record.
bool names_expected(const bulk_pdu* record, pdu* single) {
    if (single == nullptr) return true;
    single->vars.count = static_cast<int16_t>(record->count);
    return trans_names_expected(single->vars);
}

// Waits for the reply to the request in flight, decoded into record.
int16_t receive(v3_session* s, int32_t awaited, bulk_pdu* record, pdu* single, int32_t budget,
                int32_t timeout) {
    v3_wait w{s,
              {s->msg_id, static_cast<uint8_t>(s->user.level)},
              &s->engines[s->slot],
              record,
              budget,
              trans_clock_ns(),
              timeout,
              {}};
    for (;;) {
        int16_t kind = wait_message(w);
        if (kind < 0) return kind;
        if (kind == PDU_REPORT) {
            int16_t rc = on_report(w);
            drop(record);
            if (rc != 0) return rc;
            continue;
        }
        // A reply at another level than the request's, or to another request: dropped.
        bool same_level = (w.h.flags & USM_LEVEL_AUTHPRIV) == w.expect.level;
        bool named = kind != PDU_RESPONSE || names_expected(record, single);
        if (same_level && record->req_id == awaited && named) return kind;
        drop(record);
    }
}

int16_t check_call(const int32_t* req_id, const v3_session* s) {
    if (req_id == nullptr) return COM_ERR_NO_REQ_ID;
    if (s == nullptr || s->request == nullptr) return COM_ERR_NO_SESSION;
    if (g_trans.sock < 0) return COM_ERR_NO_SOCKET;
    return SNMP_OK;
}

}  // namespace

int16_t trans_v3_discovery_reply(v3_session* s, int32_t msg_id, int32_t timeout) {
    static var_bind binds[VARS_MAX];
    bulk_pdu report{0, 0, 0, 0, VARS_MAX, binds};
    v3_engine blank{};
    v3_wait w{s,
              {msg_id, USM_LEVEL_NOAUTH},
              &blank,
              &report,
              SNMP_OUTPUT_BUDGET,
              trans_clock_ns(),
              timeout,
              {}};
    for (;;) {
        int16_t kind = wait_message(w);
        if (kind == COM_ERR_RECV_TIMEOUT) return USM_ERR_NO_DISCOVERY;
        if (kind < 0) return kind;
        bool report_kind = kind == PDU_REPORT;
        drop(&report);
        if (!report_kind) continue;
        return v3_engine_learn(&s->engines[s->slot], &s->user, &w.h, trans_now());
    }
}

int16_t snmprecv_v3(int32_t* req_id, v3_session* s, pdu* record, int16_t budget, int32_t timeout) {
    if (record == nullptr) return COM_ERR_NO_RECV_BUFFER;
    int16_t rc = check_call(req_id, s);
    if (rc < 0) return rc;
    std::memset(record, 0, sizeof *record);
    bulk_pdu view{0, 0, 0, 0, VARS_MAX, record->vars.binds};
    int16_t kind = receive(s, *req_id, &view, record, budget, timeout);
    record->req_id = view.req_id;
    record->error_status = view.error_status;
    record->error_index = view.error_index;
    record->vars.count = static_cast<int16_t>(view.count);
    return kind;
}

int16_t snmprecv_v3_bulk(int32_t* req_id, v3_session* s, bulk_pdu* record, int32_t budget,
                         int32_t timeout) {
    if (record == nullptr) return COM_ERR_NO_RECV_BUFFER;
    int16_t rc = check_call(req_id, s);
    if (rc < 0) return rc;
    record->count = 0;
    return receive(s, *req_id, record, nullptr, budget, timeout);
}
