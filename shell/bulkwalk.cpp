#include "shell/bulkwalk.h"

#include <cstdlib>
#include "shell/binding.h"
#include "shell/diag.h"
#include "shell/querystart.h"
#include "shell/request.h"

namespace {

enum walk_end { WALK_MORE, WALK_DONE, WALK_OUT_OF_ORDER };

// How far the bindings of one reply are printed, and what comes after them.
struct reply_scan {
    int32_t printed;  // the first bindings that belong to the walk
    walk_end end;
};

// Looks the reply over before anything is printed, so that the next request can go out
// first: the walk stops at the first binding that leaves the class or is endOfMibView, and
// at one that does not increase (after the ones before it). *last becomes the last name.
reply_scan scan_reply(const objid* cls, const bulk_pdu* reply, objid* last) {
    for (int32_t i = 0; i < reply->count; ++i) {
        const var_bind* got = &reply->binds[i];
        if (!oid_has_prefix(&got->name, cls)) return {i, WALK_DONE};
        if (got->value.type == VT_END_OF_MIB_VIEW) return {i, WALK_DONE};
        if (oid_compare(&got->name, last) <= 0) return {i, WALK_OUT_OF_ORDER};
        *last = got->name;
    }
    return {reply->count, WALK_MORE};
}

// The next GetBulkRequest: a fresh id, non-repeaters 0, the walk's repetitions.
void next_request(const query_call* call, pdu* request, const objid* from, int16_t repetitions) {
    shell::build_request(request, take_request_id(&style_mquery, call->counter), from, 1);
    request->error_index = repetitions;
}

// Prints the bindings the scan took, then ends the walk as the scan said: 0, -1, or 1
// when it goes on. A name with no symbolic form ends the walk after its line.
int print_scanned(const bulk_pdu* reply, const reply_scan& scan) {
    for (int32_t i = 0; i < scan.printed; ++i) {
        if (!print_binding(&reply->binds[i])) return 0;
    }
    if (scan.end == WALK_OUT_OF_ORDER) {
        diag("agent returned a variable out of order\n");
        return -1;
    }
    return scan.end == WALK_DONE ? 0 : 1;
}

int walk(const query_call* call, const objid* cls, pdu* request, bulk_pdu* reply) {
    int16_t repetitions = call->protocol.max_repetitions;
    objid last = request->vars.binds[0].name;
    // The first request already has its id; only the repetitions go in.
    request->error_index = repetitions;
    bool sent = false;
    for (;;) {
        int rc = exchange_bulk(&style_mquery, call, request, reply, sent);
        sent = false;
        if (rc < 0) return -1;
        if (rc == 1) {
            repetitions = static_cast<int16_t>(repetitions / 2);  // refused as tooBig
            next_request(call, request, &last, repetitions);
            continue;
        }
        reply_scan scan = scan_reply(cls, reply, &last);
        if (scan.end == WALK_MORE) {
            next_request(call, request, &last, repetitions);
            sent = send_bulk_ahead(call, request);
        }
        rc = print_scanned(reply, scan);
        if (rc <= 0) return rc;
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
