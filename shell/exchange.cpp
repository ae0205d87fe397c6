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
};

// The end of a command that Ctrl-C stopped at a terminal. What it printed stays; the
// carriage return puts the message over the "^C" the terminal echoed.
int stopped() {
    interrupt_stop_take();
    diag("\rinterrupted\n");
    return -1;
}

attempt_result check_reply(const query_style* style, int16_t kind, int32_t awaited, int32_t id,
                           const pdu* reply) {
    if (kind != PDU_RESPONSE) {
        diag("%s", style->wrong_kind);
        return ATTEMPT_FAILED;
    }
    if (reply->error_status != 0) {
        diag("%s%d\n", style->error_status, static_cast<int>(reply->error_status));
        return ATTEMPT_FAILED;
    }
    if (awaited != id) {
        diag("%s", style->id_mismatch);
        return ATTEMPT_FAILED;
    }
    if (reply->vars.count < 1) {
        diag("reply list was empty\n");
        return style->retry_empty_reply ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    return ATTEMPT_REPLY;
}

// The send half of an attempt; false after a failure (its message is out).
bool send_request(const query_style* style, const query_call* call, const pdu* request) {
    const int16_t community_len =
        static_cast<int16_t>(strnlen(call->community, COMMUNITY_SIZE - 1));
    interrupt_window_open();
    int16_t sent =
        snmpsend(style->kind, request->req_id, call->agent, "snmp", request,
                 reinterpret_cast<const uint8_t*>(call->community), community_len, call->timeout);
    interrupt_window_close();
    if (sent < 0 && !interrupt_stop_pending()) diag_snmp_error(sent);
    return sent >= 0;
}

attempt_result attempt(const query_style* style, const query_call* call, const pdu* request,
                       pdu* reply) {
    reply_clear(reply);
    if (!send_request(style, call, request)) {
        if (interrupt_stop_pending()) return ATTEMPT_STOPPED;
        return style->retry_send_failure ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    int32_t awaited = request->req_id;
    uint8_t sender[4];
    int16_t reply_community_len = 0;
    // The reply's community lands in the setting itself (when it fits its 16 bytes).
    interrupt_window_open();
    int16_t kind = snmprecv(sender, nullptr, &awaited, call->community, COMMUNITY_SIZE,
                            &reply_community_len, reply, SNMP_OUTPUT_BUDGET, call->timeout);
    interrupt_window_close();
    if (kind < 0 && interrupt_stop_pending()) return ATTEMPT_STOPPED;
    if (kind == COM_ERR_RECV_TIMEOUT) {
        if (style->report_timeout) diag_snmp_error(kind);
        return ATTEMPT_RETRY;
    }
    if (kind < 0) {
        diag_snmp_error(kind);
        return style->retry_recv_failure ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    return check_reply(style, kind, awaited, request->req_id, reply);
}

}  // namespace

void reply_init(pdu* reply) {
    std::memset(reply, 0, sizeof *reply);
}

void reply_clear(pdu* reply) {
    pdu_release(reply);
}

int exchange(const query_style* style, const query_call* call, const pdu* request, pdu* reply) {
    for (int tries = 0;; ++tries) {
        if (interrupt_stop_pending()) return stopped();
        attempt_result result = attempt(style, call, request, reply);
        if (result == ATTEMPT_STOPPED) return stopped();
        if (result == ATTEMPT_REPLY) return 0;
        if (result == ATTEMPT_FAILED) return -1;
        if (tries >= call->retries) {
            diag("giving up\n");
            return -1;
        }
        diag("%s", style->retry_line);
    }
}
