// snmpsend_v3: engine discovery when the agent is new to the session, then the request.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/trans_internal.h"
#include "snmp/trans_v3.h"

namespace {

// Room for a v3 message: the codec keeps every element below ASN_LENGTH_LIMIT octets.
constexpr int16_t V3_BUILD_SIZE = 512;

// The agent's snmp port; also where replies must come from.
void aim_at(const uint8_t* agent, net::sockaddr_in* to) {
    std::memset(to, 0, sizeof *to);
    to->sin_family = net::family_inet;
    trans_service_port("snmp", &to->sin_port);
    std::memcpy(&to->sin_addr, agent, sizeof to->sin_addr);
    g_trans.last_dest = *to;
    g_trans.have_last_dest = true;
}

int16_t send_message(v3_session* s, const v3_out& out, int16_t kind, const pdu* record,
                     int32_t timeout) {
    uint8_t buf[V3_BUILD_SIZE];
    int16_t n = v3_build(&out, kind, record, buf, V3_BUILD_SIZE);
    if (n < 0) return n;
    net::sockaddr_in to{};
    aim_at(s->agent, &to);
    return trans_send_datagram(buf, n, &to, timeout);
}

// Discovery: an empty GetRequest without engine ID or user; the agent's Report tells
// its engine ID, boots and time.
int16_t discover(v3_session* s, int32_t timeout) {
    static pdu probe;  // no bindings
    std::memset(&probe, 0, sizeof probe);
    const int32_t msg_id = trans_v3_msg_id(s);
    probe.req_id = msg_id;
    v3_out out{};
    v3_out_fill(&out, &s->user, nullptr, msg_id, 0, trans_now());
    int16_t rc = send_message(s, out, PDU_GET, &probe, timeout);
    if (rc < 0) return rc;
    return trans_v3_discovery_reply(s, msg_id, timeout);
}

}  // namespace

int16_t trans_v3_send_request(v3_session* s, int32_t timeout) {
    v3_engine* engine = &s->engines[s->slot];
    s->msg_id = trans_v3_msg_id(s);
    v3_out out{};
    v3_out_fill(&out, &s->user, engine, s->msg_id, s->next_salt++, trans_now());
    return send_message(s, out, s->kind, s->request, timeout);
}

int16_t snmpsend_v3(int16_t kind, const uint8_t* destination, const pdu* record, v3_session* s,
                    int32_t timeout) {
    if (destination == nullptr) return COM_ERR_NO_DEST;
    if (record == nullptr) return ASN_ERR_NO_INPUT;
    if (s == nullptr) return COM_ERR_NO_SESSION;
    if (!v3_user_ready(&s->user)) return USM_ERR_NO_PROTOCOL;
    if (g_trans.sock < 0) {
        int16_t rc = trans_open(nullptr);
        if (rc < 0) return rc;
    }
    s->kind = kind;
    s->request = record;
    std::memcpy(s->agent, destination, sizeof s->agent);
    s->slot = trans_v3_slot(s, destination);
    s->resent = false;
    if (!s->engines[s->slot].known) {
        int16_t rc = discover(s, timeout);
        if (rc < 0) return rc;
    }
    return trans_v3_send_request(s, timeout);
}
