#include "shell/exchange.h"

#include <cstdio>
#include <cstring>
#include "cli/cli.h"
#include "shell/diag.h"
#include "shell/interrupt.h"
#include "snmp/snmperr.h"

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

struct exchange_ctx {
    const query_style* style;
    const snmp_request* request;
    attempt_result outcome;
    bool stopped;  // Ctrl-C came between two attempts
};

void report_error_status(const query_style* style, const reply_pdu& reply) {
    if (style->error_status != nullptr) {
        diag("%s%d\n", style->error_status, static_cast<int>(reply.error_status));
        return;
    }
    std::fflush(stdout);
    cli_report_error_status(&reply, stderr);
}

attempt_result check_reply(const query_style* style, int16_t kind, const snmp_request& request,
                           const reply_pdu& reply) {
    if (kind != PDU_RESPONSE) {
        diag("%s", style->wrong_kind);
        return ATTEMPT_FAILED;
    }
    if (request.kind == PDU_GETBULK && reply.error_status == SNMP_ERR_TOO_BIG &&
        request.max_repetitions > 1)
        return ATTEMPT_TOO_BIG;
    if (reply.error_status != 0) {
        report_error_status(style, reply);
        return ATTEMPT_FAILED;
    }
    if (reply.req_id != request.req_id) {
        diag("%s", style->id_mismatch);
        return ATTEMPT_FAILED;
    }
    if (reply.count < 1) {
        diag("reply list was empty\n");
        return style->retry_empty_reply ? ATTEMPT_RETRY : ATTEMPT_FAILED;
    }
    return ATTEMPT_REPLY;
}

// A failed send or wait: its message (a time-out's only where the style says), and a
// retry event where the style says, but for a request or reply that can never fit.
attempt_result check_failure(const query_style* style, int16_t rc) {
    if (interrupt_stop_pending()) return ATTEMPT_STOPPED;
    if (rc == COM_ERR_RECV_TIMEOUT) {
        if (style->report_timeout) diag_snmp_error(rc);
        return ATTEMPT_RETRY;
    }
    diag_snmp_error(rc);
    if (rc == COM_ERR_REQUEST_TOO_LONG || rc == COM_ERR_REPLY_TOO_LARGE) return ATTEMPT_FAILED;
    return style->retry_failure ? ATTEMPT_RETRY : ATTEMPT_FAILED;
}

snmp_verdict judge_attempt(void* p, int16_t result, const reply_pdu* reply) {
    auto& c = *static_cast<exchange_ctx*>(p);
    c.outcome = result < 0 ? check_failure(c.style, result)
                           : check_reply(c.style, result, *c.request, *reply);
    return c.outcome == ATTEMPT_RETRY ? SNMP_RETRY : SNMP_DONE;
}

void retry_line(void* p) {
    diag("%s", static_cast<exchange_ctx*>(p)->style->retry_line);
}

void interrupt_window(void*, bool open) {
    if (open) {
        interrupt_window_open();
    } else {
        interrupt_window_close();
    }
}

bool not_interrupted(void* p) {
    bool go = !interrupt_stop_pending();
    if (!go) static_cast<exchange_ctx*>(p)->stopped = true;
    return go;
}

}  // namespace

query_call query_call_of(shell_settings* settings, int32_t* counter) {
    static const uint8_t no_agent[sizeof settings->agent.address] = {};
    query_call call{};
    snmp_session& s = call.session;
    s.version = settings->protocol.version;
    s.agent = settings->agent;
    s.community = reinterpret_cast<const uint8_t*>(settings->community);
    s.community_len = static_cast<int16_t>(strnlen(settings->community, COMMUNITY_SIZE - 1));
    s.adopt_community = settings->community;
    s.adopt_community_size = COMMUNITY_SIZE;
    s.usm = settings->protocol.session;
    s.timeout = settings->timeout;
    s.send_timeout = settings->timeout;
    s.retries = settings->retries;
    call.counter = counter;
    call.max_repetitions = settings->protocol.max_repetitions;
    call.agent_set = std::memcmp(settings->agent.address, no_agent, sizeof no_agent) != 0;
    return call;
}

int exchange(const query_style* style, query_call* call, const snmp_request* request,
             reply_pdu* reply, snmp_flight* ahead) {
    if (interrupt_stop_pending()) return stopped();
    exchange_ctx c{style, request, ATTEMPT_FAILED, false};
    const snmp_hooks hooks{&c, judge_attempt, retry_line, interrupt_window, not_interrupted};
    snmp_exchange(&call->session, request, reply, &hooks, ahead);
    if (c.stopped || c.outcome == ATTEMPT_STOPPED) return stopped();
    switch (c.outcome) {
    case ATTEMPT_REPLY: return 0;
    case ATTEMPT_TOO_BIG: return 1;
    case ATTEMPT_RETRY: diag("giving up\n"); return -1;
    default: return -1;
    }
}

void send_ahead(query_call* call, const snmp_request* request, snmp_flight* flight) {
    const snmp_hooks hooks{nullptr, nullptr, nullptr, interrupt_window, nullptr};
    snmp_send_ahead(&call->session, request, &hooks, flight);
}
