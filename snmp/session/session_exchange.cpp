// snmp_exchange: one request and its reply for every version, through the security model
// of the session's version; the one retry loop of the programs.
#include <cstring>
#include "snmp/session/sec_model.h"
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

// Room for a message: version 1 and 2c requests are built within SNMP_MSG_SIZE octets;
// a v3 message has its header besides (the codec keeps each element below
// ASN_LENGTH_LIMIT octets).
constexpr int16_t V3_BUILD_SIZE = 512;

const sec_model& model_of(const snmp_session* s) {
    return s->version == SNMP_VERSION_3 ? sec_usm : sec_community;
}

bool known_version(int32_t version) {
    return version == SNMP_VERSION_1 || version == SNMP_VERSION_2C || version == SNMP_VERSION_3;
}

// An encoder that ran out of room, or met an element longer than a message may hold.
bool too_long(int16_t rc) {
    return rc == ASN_ERR_END_OF_INPUT || rc == ASN_ERR_TOO_LONG;
}

int16_t take_by_model(void* ctx, const uint8_t* msg, int32_t len) {
    sec_wait& w = *static_cast<sec_wait*>(ctx);
    return model_of(w.session).take(w, msg, len);
}

void hook_window(const snmp_hooks* hooks, bool open) {
    if (hooks != nullptr && hooks->window != nullptr) hooks->window(hooks->ctx, open);
}

// Readies the agent and sends the flight's request: the message length or an error code.
int16_t send_flight(snmp_session* s, snmp_flight* f, const snmp_hooks* hooks) {
    if (!known_version(s->version)) return COM_ERR_BAD_VERSION;
    if (f->request == nullptr || (f->request->binds == nullptr && f->request->count > 0))
        return ASN_ERR_NO_INPUT;
    hook_window(hooks, true);
    int16_t rc = SNMP_OK;
    // The IPv4 datagram socket is udp's alone; the other transports open their channels.
    if (s->agent.transport == AGENT_UDP && g_trans.sock < 0) rc = trans_open(nullptr);
    if (rc == SNMP_OK) rc = model_of(s).prepare(s, f);
    if (rc == SNMP_OK) rc = sec_send(s, f);
    hook_window(hooks, false);
    return rc;
}

snmp_verdict hook_judge(const snmp_hooks* hooks, int16_t result, const reply_pdu* reply) {
    if (hooks != nullptr && hooks->judge != nullptr) return hooks->judge(hooks->ctx, result, reply);
    // A connection the agent closed before its reply is no reply either: the retry
    // connects anew.
    bool retry = result == COM_ERR_RECV_TIMEOUT || result == USM_ERR_NO_DISCOVERY ||
                 result == COM_ERR_CONNECTION_CLOSED;
    return retry ? SNMP_RETRY : SNMP_DONE;
}

// One attempt: the request out (unless it is already), then its wait.
int16_t attempt(snmp_session* s, snmp_flight* f, reply_pdu* reply, const snmp_hooks* hooks) {
    sec_drop(reply);
    if (!f->sent) {
        int16_t rc = send_flight(s, f, hooks);
        if (rc < 0) return rc;
    }
    f->sent = false;  // a retry sends anew
    hook_window(hooks, true);
    int16_t kind = sec_await(s, f, reply);
    hook_window(hooks, false);
    return kind;
}

}  // namespace

int16_t sec_send(snmp_session* s, snmp_flight* f) {
    uint8_t buf[V3_BUILD_SIZE];
    int16_t size = s->version == SNMP_VERSION_3 ? V3_BUILD_SIZE : SNMP_MSG_SIZE;
    int16_t n = model_of(s).encode(s, f, buf, size);
    if (n < 0) return too_long(n) ? static_cast<int16_t>(COM_ERR_REQUEST_TOO_LONG) : n;
    if (s->agent.transport != AGENT_UDP) {
        // A Set must not take effect twice: it never goes again by itself.
        bool once = f->request != nullptr && f->request->kind == PDU_SET;
        n = trans_channel_send(s->agent, buf, n, s->send_timeout, once);
    } else {
        const net::sockaddr_in to = sec_agent_endpoint(s);
        g_trans.last_dest = to;  // the replies to it must come from there
        g_trans.have_last_dest = true;
        n = trans_send_datagram(buf, n, &to, s->send_timeout);
    }
    if (n >= 0) f->sent = true;
    return n;
}

int16_t sec_await(snmp_session* s, snmp_flight* f, reply_pdu* reply) {
    sec_wait w{s, f, reply};
    // Discovery belongs to the send: it waits as long as a send may.
    const int32_t timeout = f->discovery ? s->send_timeout : s->timeout;
    if (s->agent.transport != AGENT_UDP)
        return trans_await(trans_source{nullptr, &s->agent}, timeout, take_by_model, &w);
    if (g_trans.sock < 0) return COM_ERR_NO_SOCKET;
    const net::sockaddr_in from = sec_agent_endpoint(s);
    return trans_await(trans_source{&from, nullptr}, timeout, take_by_model, &w);
}

net::sockaddr_in sec_agent_endpoint(const snmp_session* s) {
    net::sockaddr_in to{};
    to.sin_family = net::family_inet;
    to.sin_port = net::htons(s->agent.port);
    std::memcpy(&to.sin_addr, s->agent.address, sizeof to.sin_addr);
    return to;
}

void sec_drop(reply_pdu* reply) {
    reply_release(reply);
    reply->count = 0;
    reply->req_id = reply->error_status = reply->error_index = 0;
}

bool sec_names_match(const snmp_request& request, const reply_pdu& reply) {
    // An empty list names nothing, and is left to the caller's own check.
    if (reply.count == 0) return true;
    if (reply.count != request.count) return false;
    for (size_t i = 0; i < reply.count; ++i) {
        const objid& a = request.binds[i].name;
        const objid& b = reply.binds[i].name;
        if (a.count != b.count || a.count < 0 || a.count > OBJID_MAX) return false;
        if (std::memcmp(a.subid, b.subid, sizeof a.subid[0] * static_cast<size_t>(a.count)) != 0)
            return false;
    }
    return true;
}

int16_t snmp_exchange(snmp_session* session, const snmp_request* request, reply_pdu* reply,
                      const snmp_hooks* hooks, snmp_flight* ahead) {
    if (session == nullptr) return COM_ERR_NO_SESSION;
    if (reply == nullptr) return COM_ERR_NO_RECV_BUFFER;
    snmp_flight flight{request, false, 0, 0, false, false};
    if (ahead != nullptr && ahead->sent && ahead->request == request) flight = *ahead;
    int16_t result = COM_ERR_STOPPED;
    for (int tries = 0;; ++tries) {
        if (hooks != nullptr && hooks->go_on != nullptr && !hooks->go_on(hooks->ctx)) return result;
        result = attempt(session, &flight, reply, hooks);
        if (hook_judge(hooks, result, reply) == SNMP_DONE || tries >= session->retries) return result;
        if (hooks != nullptr && hooks->on_retry != nullptr) hooks->on_retry(hooks->ctx);
    }
}

int16_t snmp_send_ahead(snmp_session* session, const snmp_request* request, const snmp_hooks* hooks,
                        snmp_flight* flight) {
    if (session == nullptr || flight == nullptr) return COM_ERR_NO_SESSION;
    *flight = snmp_flight{request, false, 0, 0, false, false};
    return send_flight(session, flight, hooks);
}
