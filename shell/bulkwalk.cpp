#include "shell/bulkwalk.h"

#include <cstdlib>
#include "shell/binding.h"
#include "shell/diag.h"
#include "shell/querystart.h"
#include "shell/request.h"

namespace {

enum step_result { STEP_MORE, STEP_DONE, STEP_FAILED };

// Prints the bindings of one reply in order; *last becomes the name to go on from.
step_result print_reply(const objid* cls, const bulk_pdu* reply, objid* last) {
    for (int32_t i = 0; i < reply->count; ++i) {
        const var_bind* got = &reply->binds[i];
        if (!oid_has_prefix(&got->name, cls)) return STEP_DONE;
        if (got->value.type == VT_END_OF_MIB_VIEW) return STEP_DONE;
        if (oid_compare(&got->name, last) <= 0) {
            diag("agent returned a variable out of order\n");
            return STEP_FAILED;
        }
        if (!print_binding(got)) return STEP_DONE;
        *last = got->name;
    }
    return STEP_MORE;
}

// The next GetBulkRequest: a fresh id, non-repeaters 0, the walk's repetitions.
void next_request(const query_call* call, pdu* request, const objid* from, int16_t repetitions) {
    shell::build_request(request, take_request_id(&style_mquery, call->counter), from, 1);
    request->error_index = repetitions;
}

int walk(const query_call* call, const objid* cls, pdu* request, bulk_pdu* reply) {
    int16_t repetitions = call->protocol.max_repetitions;
    objid last = request->vars.binds[0].name;
    // The first request already has its id; only the repetitions go in.
    request->error_index = repetitions;
    for (;;) {
        int rc = exchange_bulk(&style_mquery, call, request, reply);
        if (rc < 0) return -1;
        if (rc == 0) {
            step_result step = print_reply(cls, reply, &last);
            if (step == STEP_DONE) return 0;
            if (step == STEP_FAILED) return -1;
        } else {
            repetitions = static_cast<int16_t>(repetitions / 2);  // refused as tooBig
        }
        next_request(call, request, &last, repetitions);
    }
}

}  // namespace

int bulk_walk(const query_call* call, const objid* cls, pdu* request) {
    // The reply to one name holds at most max-repetitions bindings.
    int32_t room = call->protocol.max_repetitions;
    if (room < BULK_MIN) room = BULK_MIN;
    auto* binds = static_cast<var_bind*>(std::calloc(static_cast<size_t>(room), sizeof(var_bind)));
    if (binds == nullptr) {
        diag("%s", style_mquery.no_memory);
        return -1;
    }
    bulk_pdu reply{0, 0, 0, 0, room, binds};
    int rc = walk(call, cls, request, &reply);
    bulk_release(&reply);
    std::free(binds);
    return rc;
}
