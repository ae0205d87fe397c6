// query and next: one request, one printed variable.
#include "shell/binding.h"
#include "shell/query.h"
#include "shell/querystart.h"

namespace {

// Carries one command from its arguments to its printed variable: query and next pack their
// arguments into a query_call and pick a style, and this shared path builds the request, exchanges
// it and prints the reply's first binding. A failed start returns before the reply is set up;
// after reply_init, the reply is cleared whether or not the exchange succeeded.
int single(const query_style* style, const query_call* call, char* arg) {
    objid name;
    pdu request;
    pdu reply;
    if (start_request(style, call, arg, &name, &request) < 0) return -1;
    reply_init(&reply);
    int rc = exchange(style, call, &request, &reply);
    if (rc == 0) print_binding(&reply.vars.binds[0]);
    reply_clear(&reply);
    return rc;
}

}  // namespace

int query(const uint8_t* agent, char* community, char* arg, int32_t timeout, int16_t retries,
          int32_t* counter, const shell_protocol* protocol) {
    query_call call = {agent, community, timeout, retries, counter, protocol_of(protocol)};
    return single(&style_query, &call, arg);
}

int next(const uint8_t* agent, char* community, char* arg, int32_t timeout, int16_t retries,
         int32_t* counter, const shell_protocol* protocol) {
    query_call call = {agent, community, timeout, retries, counter, protocol_of(protocol)};
    return single(&style_next, &call, arg);
}
