#include "shell/exchange.h"

#include <cstring>
#include "shell/diag.h"
#include "shell/interrupt.h"
#include "shell/settings.h"
#include "snmp/snmperr.h"
#include "snmp/snmptrans.h"

namespace {

enum attempt_result {
    ATTEMPT_REPLY,    // a good reply is in the record
    ATTEMPT_RETRY,    // a retry event
    ATTEMPT_FAILED,   // the command ends; its message is out
    ATTEMPT_STOPPED,  // Ctrl-C at a terminal gave the wait up; nothing printed yet
    ATTEMPT_TOO_BIG,  // a bulk request the agent found too big; fewer repetitions may do
};

// The end of a command that Ctrl-C stopped at a terminal. What it printed stays; the
// carriage return puts the message over the "^C" the terminal echoed.
int stopped() {
    interrupt_stop_take();
    diag("\rinterrupted\n");
    return -1;
}

// Where the reply goes: a record of sixteen bindings, or a bulk record (GetBulk).
struct reply_place {
    pdu* single;
    bulk_pdu* bulk;
    bool sent;  // the first attempt's request is already out
};

// What the checks look at, from either record.
struct reply_view {
    int32_t error_status;
    int32_t count;
};

reply_view view_of(const reply_place& reply) {
    if (reply.bulk != nullptr) return {reply.bulk->error_status, reply.bulk->count};
    return {reply.single->error_status, reply.single->vars.count};
}

attempt_result check_reply(const query_style* style, int16_t kind, int32_t awaited,
                           const pdu* request, const reply_place& reply) {
    reply_view got = view_of(reply);
    if (kind != PDU_RESPONSE) {
        diag("%s", style->wrong_kind);
        return ATTEMPT_FAILED;
    }
    // A GetBulkRequest carries its max-repetitions in the error index's place.
    if (reply.bulk != nullptr && got.error_status == SNMP_ERR_TOO_BIG && request->error_index > 1)
        return ATTEMPT_TOO_BIG;
    if (got.error_status != 0) {
        diag("%s%d\n", style->error_status, static_cast<int>(got.error_status));
        return ATTEMPT_FAILED;
    }
    if (awaited != request->req_id) {
        diag("%s", style->id_mismatch);
        return ATTEMPT_FAILED;
    }
    if (got.count < 1) {
        diag("reply list was empty\n");
        return style->retry_empty_reply ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    return ATTEMPT_REPLY;
}

// In version 3 the session sends (after discovery, for an agent new to it).
int16_t send_message(int16_t kind, const query_call* call, const pdu* request) {
    const int16_t community_len =
        static_cast<int16_t>(strnlen(call->community, COMMUNITY_SIZE - 1));
    interrupt_window_open();
    int16_t sent =
        call->protocol.version == SNMP_VERSION_3
            ? snmpsend_v3(kind, call->agent, request, call->protocol.session, call->timeout)
            : snmpsend_version(call->protocol.version, kind, request->req_id, call->agent, "snmp",
                               request, reinterpret_cast<const uint8_t*>(call->community),
                               community_len, call->timeout);
    interrupt_window_close();
    return sent;
}

// The send half of an attempt; false after a failure (its message is out).
bool send_request(int16_t kind, const query_call* call, const pdu* request) {
    if (call->protocol.version == SNMP_VERSION_3 &&
        (call->protocol.session == nullptr || call->protocol.session->user.name_len == 0)) {
        diag("no user specified (user name)\n");
        return false;
    }
    int16_t sent = send_message(kind, call, request);
    if (sent < 0 && !interrupt_stop_pending()) diag_snmp_error(sent);
    return sent >= 0;
}

// The wait half: the reply's community becomes the setting (when it fits its 16 bytes);
// an empty one, which no request can be sent with, leaves the setting as it was. expect:
// the names a GetResponse must carry, or null.
int16_t receive_reply(const query_call* call, int32_t* awaited, const reply_place& reply,
                      const var_list* expect) {
    uint8_t sender[4];
    int16_t reply_community_len = 0;
    char community[COMMUNITY_SIZE];
    std::memcpy(community, call->community, COMMUNITY_SIZE);
    snmp_expect_names(expect);
    interrupt_window_open();
    v3_session* session = call->protocol.session;
    int16_t kind =
        call->protocol.version == SNMP_VERSION_3
            ? (reply.bulk != nullptr
                   ? snmprecv_v3_bulk(awaited, session, reply.bulk, SNMP_BULK_BUDGET, call->timeout)
                   : snmprecv_v3(awaited, session, reply.single, SNMP_OUTPUT_BUDGET, call->timeout))
        : reply.bulk != nullptr
            ? snmprecv_bulk(call->protocol.version, sender, awaited, community, COMMUNITY_SIZE,
                            &reply_community_len, reply.bulk, SNMP_BULK_BUDGET, call->timeout)
            : snmprecv_version(call->protocol.version, sender, nullptr, awaited, community,
                               COMMUNITY_SIZE, &reply_community_len, reply.single,
                               SNMP_OUTPUT_BUDGET, call->timeout);
    interrupt_window_close();
    snmp_expect_names(nullptr);
    if (community[0] != '\0') std::memcpy(call->community, community, COMMUNITY_SIZE);
    return kind;
}

attempt_result attempt(const query_style* style, const query_call* call, const pdu* request,
                       const reply_place& reply, bool sent) {
    if (reply.bulk != nullptr) {
        bulk_release(reply.bulk);
    } else {
        reply_clear(reply.single);
    }
    int16_t kind_sent = reply.bulk != nullptr ? PDU_GETBULK : style->kind;
    if (!sent && !send_request(kind_sent, call, request)) {
        if (interrupt_stop_pending()) return ATTEMPT_STOPPED;
        return style->retry_send_failure ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    int32_t awaited = request->req_id;
    // query's id repeats from one command to the next: a GetResponse that names other
    // variables is a late answer to an earlier query.
    const var_list* expect =
        style->kind == PDU_GET && reply.bulk == nullptr ? &request->vars : nullptr;
    int16_t kind = receive_reply(call, &awaited, reply, expect);
    if (kind < 0 && interrupt_stop_pending()) return ATTEMPT_STOPPED;
    if (kind == COM_ERR_RECV_TIMEOUT) {
        if (style->report_timeout) diag_snmp_error(kind);
        return ATTEMPT_RETRY;
    }
    if (kind < 0) {
        diag_snmp_error(kind);
        return style->retry_recv_failure ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    return check_reply(style, kind, awaited, request, reply);
}

int run_exchange(const query_style* style, const query_call* call, const pdu* request,
                 const reply_place& reply) {
    for (int tries = 0;; ++tries) {
        if (interrupt_stop_pending()) return stopped();
        attempt_result result = attempt(style, call, request, reply, reply.sent && tries == 0);
        if (result == ATTEMPT_STOPPED) return stopped();
        if (result == ATTEMPT_REPLY) return 0;
        if (result == ATTEMPT_TOO_BIG) return 1;
        if (result == ATTEMPT_FAILED) return -1;
        if (tries >= call->retries) {
            diag("giving up\n");
            return -1;
        }
        diag("%s", style->retry_line);
    }
}

}  // namespace

void reply_init(pdu* reply) {
    std::memset(reply, 0, sizeof *reply);
}

void reply_clear(pdu* reply) {
    pdu_release(reply);
}

shell_protocol protocol_of(const shell_protocol* protocol) {
    if (protocol == nullptr) return {SNMP_VERSION_1, BULK_DEFAULT, nullptr};
    return *protocol;
}

int exchange(const query_style* style, const query_call* call, const pdu* request, pdu* reply) {
    return run_exchange(style, call, request, reply_place{reply, nullptr, false});
}

int exchange_bulk(const query_style* style, const query_call* call, const pdu* request,
                  bulk_pdu* reply, bool sent) {
    return run_exchange(style, call, request, reply_place{nullptr, reply, sent});
}

bool send_bulk_ahead(const query_call* call, const pdu* request) {
    return send_message(PDU_GETBULK, call, request) >= 0;
}
