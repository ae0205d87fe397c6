// query and next: one request, one printed variable.
#include "shell/binding.h"
#include "shell/query.h"
#include "shell/querystart.h"

namespace {

int single(const query_style* style, shell_state* state, char* arg) {
    query_call call = query_call_of(&state->settings, &state->req_counter);
    objid name;
    pdu names;
    if (start_request(style, &call, arg, &name, &names) < 0) return -1;
    // query's id repeats from one command to the next: a GetResponse that names other
    // variables is a late answer to an earlier query.
    const snmp_request request{style->kind, names.req_id, names.vars.binds,
                               static_cast<size_t>(names.vars.count), 0, 0,
                               style->kind == PDU_GET, true};
    var_bind binds[VARS_MAX] = {};
    reply_pdu reply{0, 0, 0, 0, VARS_MAX, binds};
    int rc = exchange(style, &call, &request, &reply);
    if (rc == 0) print_binding(&reply.binds[0]);
    reply_release(&reply);
    return rc;
}

}  // namespace

int query(shell_state* state, char* arg) {
    return single(&style_query, state, arg);
}

int next(shell_state* state, char* arg) {
    return single(&style_next, state, arg);
}
