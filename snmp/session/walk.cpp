#include "snmp/session/walk.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The sub-identifiers in use, kept within the record whatever count claims.
int used(const objid* id) {
    if (id->count < 0) return 0;
    return id->count > OBJID_MAX ? OBJID_MAX : id->count;
}

// Copies the sub-identifiers in use only: a name is short, its record long.
void copy_objid(objid* to, const objid* from) {
    int n = used(from);
    to->count = static_cast<int16_t>(n);
    std::memcpy(to->subid, from->subid, static_cast<size_t>(n) * sizeof from->subid[0]);
}

enum scan_end { SCAN_MORE, SCAN_DONE, SCAN_REFUSED };

// How far the bindings of one reply belong to the walk, and what comes after them.
struct reply_scan {
    size_t taken;
    scan_end end;
};

// Where the four entries from x and from y first differ, 0 to 3, or 4 when they agree.
int first_difference_of_four(const uint32_t* x, const uint32_t* y) {
#if defined(__SSE2__)
    const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const auto differ = static_cast<unsigned>(~_mm_movemask_ps(_mm_castsi128_ps(same)) & 0xF);
    return differ == 0 ? 4 : std::countr_zero(differ);
#else
    int k = 0;
    while (k < 4 && x[k] == y[k]) ++k;
    return k;
#endif
}

// The entries a and b share from the start, and their order (as objid_compare's).
struct objid_meet {
    int common;
    int order;
};

objid_meet meet(const objid* a, const objid* b) {
    int na = used(a);
    int nb = used(b);
    int n = na < nb ? na : nb;
    int i = 0;
    // Names share most of their length: the common part compared four entries at a time,
    // and within the four that differ, two entries at once.
    for (; i + 4 <= n; i += 4) {
        const int differ = first_difference_of_four(a->subid + i, b->subid + i);
        if (differ == 4) continue;
        i += differ;
        return {i, a->subid[i] < b->subid[i] ? -1 : 1};
    }
    while (i < n && a->subid[i] == b->subid[i]) ++i;
    if (i < n) return {i, a->subid[i] < b->subid[i] ? -1 : 1};
    return {i, na < nb ? -1 : (na > nb ? 1 : 0)};
}

// Looks the reply over before anything is printed: the walk stops at the first binding
// that leaves the subtree or is endOfMibView, and where the hook's check says.
// *last becomes the last name taken. Each name is compared with the last one once: that
// gives its order for the check and, while the last lies in the subtree (*last_inside),
// whether it does too (it does when the two share the subtree's entries).
reply_scan scan_bindings(const walk_plan* plan, const walk_hooks* hooks, const reply_pdu* reply,
                         const objid** last, bool* last_inside) {
    if (reply->count == 0) return {0, SCAN_DONE};  // no progress is possible
    const int root_count = used(plan->root);
    for (size_t i = 0; i < reply->count; ++i) {
        const var_bind* got = &reply->binds[i];
        const objid_meet m = meet(&got->name, *last);
        const bool inside =
            *last_inside ? m.common >= root_count : objid_has_prefix(&got->name, plan->root);
        if (!inside) return {i, SCAN_DONE};
        if (got->value.type == VT_END_OF_MIB_VIEW) return {i, SCAN_DONE};
        switch (hooks->check(hooks->ctx, got, *last, m.order)) {
        case WALK_TAKE: break;
        case WALK_END: return {i, SCAN_DONE};
        case WALK_REFUSED: return {i, SCAN_REFUSED};
        }
        *last = &got->name;
        *last_inside = true;
    }
    return {reply->count, SCAN_MORE};
}

// The scan, the last name taken copied out of the reply once at its end.
reply_scan scan_reply(const walk_plan* plan, const walk_hooks* hooks, const reply_pdu* reply,
                      objid* last, bool* last_inside) {
    const objid* taken = last;
    reply_scan result = scan_bindings(plan, hooks, reply, &taken, last_inside);
    if (taken != last) copy_objid(last, taken);
    return result;
}

// The walk's one request record: a single binding, the name to go on from.
struct walk_request {
    var_list names;
    snmp_request request;
};

void set_request(walk_request* w, const walk_plan* plan, int32_t id, const objid* from,
                 int32_t repetitions) {
    w->names.count = 1;
    var_bind* bind = &w->names.binds[0];
    if (&bind->name != from) copy_objid(&bind->name, from);
    // A NULL value has no datum: the record's first octets cleared, not all its room.
    bind->value.type = VT_NULL;
    bind->value.unsigned64 = 0;
    w->request =
        snmp_request{plan->kind,          id,          w->names.binds, 1,
                     plan->non_repeaters, repetitions, false,          plan->other_kinds_end_wait};
}

}  // namespace

int objid_compare(const objid* a, const objid* b) {
    return meet(a, b).order;
}

bool objid_has_prefix(const objid* name, const objid* prefix) {
    int n = used(prefix);
    if (used(name) < n) return false;
    return std::memcmp(name->subid, prefix->subid,
                       static_cast<size_t>(n) * sizeof name->subid[0]) == 0;
}

int snmp_walk(const walk_plan* plan, const walk_hooks* hooks, reply_pdu* reply, size_t* printed) {
    // Large (a name of 128 sub-identifiers): kept off the stack, one walk at a time.
    static walk_request w;
    // The last name taken is the next request's name itself: no copy between the two.
    objid& last = w.names.binds[0].name;
    *printed = 0;
    copy_objid(&last, plan->start);
    bool last_inside = objid_has_prefix(&last, plan->root);
    int32_t repetitions = plan->max_repetitions;
    set_request(&w, plan, plan->first_id, &last, repetitions);
    snmp_flight ahead{};
    for (;;) {
        int rc = hooks->exchange(hooks->ctx, &w.request, reply, ahead.sent ? &ahead : nullptr);
        ahead.sent = false;
        if (rc == WALK_FAILED) return -1;
        if (rc == WALK_AT_END) return 0;
        if (rc == WALK_TOO_BIG) {
            repetitions /= 2;
            set_request(&w, plan, hooks->next_id(hooks->ctx), &last, repetitions);
            continue;
        }
        reply_scan scan = scan_reply(plan, hooks, reply, &last, &last_inside);
        if (scan.end == SCAN_MORE) {
            set_request(&w, plan, hooks->next_id(hooks->ctx), &last, repetitions);
            if (plan->ahead && hooks->send_ahead != nullptr)
                hooks->send_ahead(hooks->ctx, &w.request, &ahead);
        }
        for (size_t i = 0; i < scan.taken; ++i) {
            ++*printed;
            if (!hooks->print(hooks->ctx, &reply->binds[i])) return 0;
        }
        if (scan.end == SCAN_REFUSED)
            return hooks->refused(hooks->ctx, &reply->binds[scan.taken], &last);
        if (scan.end == SCAN_DONE) return 0;
    }
}
