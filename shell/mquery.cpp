// mquery: the walk of a variable class with repeated GetNextRequests, or in versions 2c
// and 3 with GetBulkRequests (shell/bulkwalk.cpp).
#include "shell/binding.h"
#include "shell/bulkwalk.h"
#include "shell/diag.h"
#include "shell/query.h"
#include "shell/querystart.h"
#include "shell/request.h"

namespace {

// One step per reply: stop silently once the reply leaves the class, stop with a message
// when it does not advance (the agent would make the walk go round forever).
int walk(const query_call* call, const objid* cls, pdu* request, pdu* reply) {
    for (;;) {
        if (exchange(&style_mquery, call, request, reply) < 0) return -1;
        const var_bind* got = &reply->vars.binds[0];
        if (!oid_has_prefix(&got->name, cls)) return 0;
        if (oid_compare(&got->name, &request->vars.binds[0].name) <= 0) {
            diag("agent returned a variable out of order\n");
            return -1;
        }
        if (!print_binding(got)) return 0;
        shell::build_request(request, take_request_id(&style_mquery, call->counter), &got->name, 1);
    }
}

}  // namespace

int mquery(const uint8_t* agent, char* community, char* arg, int32_t timeout, int16_t retries,
           int32_t* counter, const shell_protocol* protocol) {
    query_call call = {agent, community, timeout, retries, counter, protocol_of(protocol)};
    objid cls;
    pdu request;
    pdu reply;
    if (start_request(&style_mquery, &call, arg, &cls, &request) < 0) return -1;
    if (call.protocol.version != SNMP_VERSION_1) return bulk_walk(&call, &cls, &request);
    reply_init(&reply);
    int rc = walk(&call, &cls, &request, &reply);
    reply_clear(&reply);
    return rc;
}
