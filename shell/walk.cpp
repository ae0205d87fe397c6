// mquery: the walk of a variable class, one request per step, through the library's walk.
// The step is the only difference between the versions: a GetNextRequest for the last
// name in version 1, a GetBulkRequest in 2c and 3, sent before the reply before it is
// printed.
#include <cstdlib>
#include "shell/binding.h"
#include "shell/diag.h"
#include "shell/query.h"
#include "shell/querystart.h"
#include "shell/request.h"
#include "snmp/session/walk.h"

namespace {

// The most bindings a datagram can hold: a binding takes at least six octets.
constexpr size_t DATAGRAM_BINDINGS = static_cast<size_t>(SNMP_DATAGRAM_MAX) / 6;

int32_t mquery_next_id(void* ctx) {
    return take_request_id(&style_mquery, static_cast<query_call*>(ctx)->counter);
}

int mquery_exchange(void* ctx, const snmp_request* request, reply_pdu* reply, snmp_flight* ahead) {
    int rc = exchange(&style_mquery, static_cast<query_call*>(ctx), request, reply, ahead);
    if (rc < 0) return WALK_FAILED;
    return rc == 1 ? WALK_TOO_BIG : WALK_REPLY;
}

void mquery_send_ahead(void* ctx, const snmp_request* request, snmp_flight* flight) {
    send_ahead(static_cast<query_call*>(ctx), request, flight);
}

// Each name must come after the one before.
walk_check mquery_increasing(void*, const var_bind*, const objid*, int order) {
    return order <= 0 ? WALK_REFUSED : WALK_TAKE;
}

bool mquery_print(void*, const var_bind* bind) {
    return print_binding(bind);
}

int mquery_out_of_order(void*, const var_bind*, const objid*) {
    diag("agent returned a variable out of order\n");
    return -1;
}

}  // namespace

int mquery(shell_state* state, char* arg) {
    query_call call = query_call_of(&state->settings, &state->req_counter);
    objid cls;
    pdu names;
    if (start_request(&style_mquery, &call, arg, &cls, &names) < 0) return -1;
    const bool bulk = call.session.version != SNMP_VERSION_1;
    // A version 2c or 3 reply may carry all that a datagram holds, whatever was asked.
    size_t room = bulk ? DATAGRAM_BINDINGS : static_cast<size_t>(VARS_MAX);
    auto* binds = static_cast<var_bind*>(std::calloc(room, sizeof(var_bind)));
    if (binds == nullptr) {
        diag("%s", style_mquery.no_memory);
        return -1;
    }
    // The first request already has its id.
    const walk_plan plan{&cls,
                         &names.vars.binds[0].name,
                         names.req_id,
                         bulk ? PDU_GETBULK : PDU_GETNEXT,
                         0,
                         bulk ? call.max_repetitions : static_cast<int16_t>(0),
                         bulk,
                         true};
    const walk_hooks hooks{
        &call,        mquery_next_id,     mquery_exchange, mquery_send_ahead, mquery_increasing,
        mquery_print, mquery_out_of_order};
    reply_pdu reply{0, 0, 0, 0, room, binds};
    size_t printed = 0;
    int rc = snmp_walk(&plan, &hooks, &reply, &printed);
    reply_release(&reply);
    std::free(binds);
    return rc;
}
