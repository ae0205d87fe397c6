// One request and its reply through the library's exchange, with the query commands'
// retries and messages.
#pragma once
#include <cstdint>
#include "shell/querystyle.h"
#include "shell/settings.h"
#include "snmp/session/session.h"

// What a query command runs with: the session made from the settings (the community
// setting is sent and takes each reply's community), the request counter, and the
// repetitions of a bulk walk.
struct query_call {
    snmp_session session;
    int32_t* counter;
    int16_t max_repetitions;
    bool agent_set;  // an agent was chosen
};

// The call of a query command from the shell's settings and its request counter.
query_call query_call_of(shell_settings* settings, int32_t* counter);

// Sends the request (its req_id is the id awaited) and waits for the reply, repeating
// the same request on every retry event while retries remain. ahead: the first
// attempt's request, already out (send_ahead), or null. Returns 0 with a checked,
// non-empty reply in *reply, 1 without a message when the agent refused a GetBulk as
// tooBig while it asked for more than one repetition, or -1 after the failure's message.
int exchange(const query_style* style, query_call* call, const snmp_request* request,
             reply_pdu* reply, snmp_flight* ahead = nullptr);
// Sends a request before its exchange, so that the agent works on it while the reply
// before is printed. Reports nothing: when it did not go out (flight->sent false), the
// exchange sends it and reports what fails.
void send_ahead(query_call* call, const snmp_request* request, snmp_flight* flight);
