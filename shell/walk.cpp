// mquery: the walk of a variable class, one request per step. The step is the only
// difference between the versions: a GetNextRequest for the last name in version 1, a
// GetBulkRequest in 2c and 3, sent before the reply before it is printed.
#include <cstdlib>
#include "shell/binding.h"
#include "shell/diag.h"
#include "shell/query.h"
#include "shell/querystart.h"
#include "shell/request.h"

namespace {

// The most bindings a datagram can hold: a binding takes at least six octets.
constexpr size_t DATAGRAM_BINDINGS = static_cast<size_t>(SNMP_DATAGRAM_MAX) / 6;

struct walk_step {
    int16_t kind;         // PDU_GETNEXT or PDU_GETBULK
    int16_t repetitions;  // GetBulk's max-repetitions, halved when the agent finds it too big
    bool ahead;           // the next request goes out before the reply is printed
};

enum walk_end { WALK_MORE, WALK_DONE, WALK_OUT_OF_ORDER };

// How far the bindings of one reply are printed, and what comes after them.
struct reply_scan {
    size_t printed;  // the first bindings that belong to the walk
    walk_end end;
};

// Looks the reply over before anything is printed, so that the next request can go out
// first: the walk stops at the first binding that leaves the class or is endOfMibView, and
// at one that does not increase (after the ones before it). *last becomes the last name.
reply_scan scan_reply(const objid* cls, const reply_pdu* reply, objid* last) {
    for (size_t i = 0; i < reply->count; ++i) {
        const var_bind* got = &reply->binds[i];
        if (!oid_has_prefix(&got->name, cls)) return {i, WALK_DONE};
        if (got->value.type == VT_END_OF_MIB_VIEW) return {i, WALK_DONE};
        if (oid_compare(&got->name, last) <= 0) return {i, WALK_OUT_OF_ORDER};
        *last = got->name;
    }
    return {reply->count, WALK_MORE};
}

// Prints the bindings the scan took, then ends the walk as the scan said: 0, -1, or 1
// when it goes on. A name with no symbolic form ends the walk after its line.
int print_scanned(const reply_pdu* reply, const reply_scan& scan) {
    for (size_t i = 0; i < scan.printed; ++i) {
        if (!print_binding(&reply->binds[i])) return 0;
    }
    if (scan.end == WALK_OUT_OF_ORDER) {
        diag("agent returned a variable out of order\n");
        return -1;
    }
    return scan.end == WALK_DONE ? 0 : 1;
}

snmp_request request_of(const walk_step& step, const pdu& names) {
    return snmp_request{step.kind, names.req_id, &names.vars, 0, step.repetitions, false, true};
}

// The next request, for the name after from, with a fresh id.
void next_request(query_call* call, const walk_step& step, pdu* names, const objid* from,
                  snmp_request* request) {
    shell::build_request(names, take_request_id(&style_mquery, call->counter), from, 1);
    *request = request_of(step, *names);
}

int walk(query_call* call, const objid* cls, pdu* names, reply_pdu* reply, walk_step step) {
    objid last = names->vars.binds[0].name;
    // The first request already has its id.
    snmp_request request = request_of(step, *names);
    snmp_flight ahead{};
    for (;;) {
        int rc = exchange(&style_mquery, call, &request, reply, ahead.sent ? &ahead : nullptr);
        ahead.sent = false;
        if (rc < 0) return -1;
        if (rc == 1) {
            step.repetitions = static_cast<int16_t>(step.repetitions / 2);  // refused as tooBig
            next_request(call, step, names, &last, &request);
            continue;
        }
        reply_scan scan = scan_reply(cls, reply, &last);
        if (scan.end == WALK_MORE) {
            next_request(call, step, names, &last, &request);
            if (step.ahead) send_ahead(call, &request, &ahead);
        }
        rc = print_scanned(reply, scan);
        if (rc <= 0) return rc;
    }
}

}  // namespace

int mquery(shell_state* state, char* arg) {
    query_call call = query_call_of(&state->settings, &state->req_counter);
    objid cls;
    pdu names;
    if (start_request(&style_mquery, &call, arg, &cls, &names) < 0) return -1;
    const bool bulk = call.session.version != SNMP_VERSION_1;
    const walk_step step{bulk ? PDU_GETBULK : PDU_GETNEXT,
                         bulk ? call.max_repetitions : static_cast<int16_t>(0), bulk};
    // A version 2c or 3 reply may carry all that a datagram holds, whatever was asked.
    size_t room = bulk ? DATAGRAM_BINDINGS : static_cast<size_t>(VARS_MAX);
    auto* binds = static_cast<var_bind*>(std::calloc(room, sizeof(var_bind)));
    if (binds == nullptr) {
        diag("%s", style_mquery.no_memory);
        return -1;
    }
    reply_pdu reply{0, 0, 0, 0, room, binds};
    int rc = walk(&call, &cls, &names, &reply, step);
    reply_release(&reply);
    std::free(binds);
    return rc;
}
