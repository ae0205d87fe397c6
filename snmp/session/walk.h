// The iteration of a walk, shared by every program that walks a subtree: the next request
// from the last name taken, the scan of each reply before it is printed (so that the next
// GetBulk can go out first), and fewer repetitions after tooBig. What differs between the
// programs (their exchange and messages, their checks, their printing) comes in as hooks.
#pragma once
#include <cstddef>
#include <cstdint>
#include "snmp/session/session.h"
#include "snmp/snmp.h"

// What an exchange of the walk came to.
enum walk_exchange_result {
    WALK_REPLY = 0,     // a reply to scan is in the record (not empty)
    WALK_TOO_BIG = 1,   // the agent refused a GetBulk as tooBig: fewer repetitions may do
    WALK_AT_END = 2,    // the agent said the view ends here (version 1's noSuchName)
    WALK_FAILED = -1,   // the walk ends, failed; the message is out
};

// What a hook's check makes of one binding, before anything of the reply is printed.
enum walk_check {
    WALK_TAKE,     // the binding belongs to the walk
    WALK_END,      // the walk ends before it
    WALK_REFUSED,  // the walk ends before it, failed (the hook's refused reports why)
};

struct walk_hooks {
    void* ctx;
    // The id of the next request.
    int32_t (*next_id)(void* ctx);
    int (*exchange)(void* ctx, const snmp_request* request, reply_pdu* reply,
                    snmp_flight* ahead);
    // Sends the next request while the reply before is printed; may be null.
    void (*send_ahead)(void* ctx, const snmp_request* request, snmp_flight* flight);
    // A binding inside the subtree and not endOfMibView, against the last name taken;
    // order is objid_compare(&got->name, last), worked out once by the walk.
    walk_check (*check)(void* ctx, const var_bind* got, const objid* last, int order);
    // Prints a binding taken; false ends the walk after it.
    bool (*print)(void* ctx, const var_bind* bind);
    // Reports the binding check refused, after the ones before it are printed; returns
    // the walk's result.
    int (*refused)(void* ctx, const var_bind* got, const objid* last);
};

struct walk_plan {
    const objid* root;       // the subtree
    const objid* start;      // the first request asks for the name after this one
    int32_t first_id;        // the first request's id
    int16_t kind;            // PDU_GETNEXT or PDU_GETBULK
    int32_t non_repeaters;   // GetBulk's counts
    int32_t max_repetitions;
    bool ahead;              // the next request goes out before a reply is printed
    bool other_kinds_end_wait;  // as snmp_request's
};

// Walks the subtree; reply is the holder's storage for each reply. Returns 0 at the walk's
// end, -1 when it failed (or refused's result); *printed counts the bindings printed.
int snmp_walk(const walk_plan* plan, const walk_hooks* hooks, reply_pdu* reply, size_t* printed);

// Object identifier order, and whether name lies in the subtree of prefix.
int objid_compare(const objid* a, const objid* b);
bool objid_has_prefix(const objid* name, const objid* prefix);
