// The walk's look at each reply: name order against a plain comparison, and where a reply
// leaves the subtree, from a start inside it or outside.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "snmp/session/walk.h"

namespace {

using arcs = std::vector<uint32_t>;

objid oid(const arcs& a) {
    objid o{};
    for (uint32_t v : a) o.subid[o.count++] = v;
    return o;
}

int plain_order(const arcs& a, const arcs& b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end())) return 1;
    return 0;
}

// Names of every length to 13 from a common stem, and each of them with one entry
// raised or lowered at every place.
std::vector<arcs> names() {
    std::vector<arcs> out;
    const arcs stem{1, 3, 6, 1, 2, 1, 4, 20, 1, 1, 127, 0, 0};
    for (size_t n = 0; n <= stem.size(); ++n) {
        arcs a(stem.begin(), stem.begin() + static_cast<long>(n));
        out.push_back(a);
        for (size_t at = 0; at < n; ++at) {
            for (uint32_t v : {0u, a[at] + 1, UINT32_MAX}) {
                arcs b = a;
                b[at] = v;
                out.push_back(b);
            }
        }
    }
    return out;
}

TEST(WalkOrder, CompareAgreesWithPlainOrder) {
    const std::vector<arcs> all = names();
    for (const arcs& a : all) {
        for (const arcs& b : all) {
            const objid x = oid(a), y = oid(b);
            ASSERT_EQ(objid_compare(&x, &y), plain_order(a, b))
                << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b);
        }
    }
}

// One reply of given names, then the end of the view; what the hooks saw.
struct scripted {
    std::vector<arcs> reply;
    std::vector<int> orders;  // the order each check was given
    std::vector<arcs> printed;
    int exchanges = 0;
};

int32_t next_id(void*) {
    return 1;
}

int exchange(void* ctx, const snmp_request*, reply_pdu* reply, snmp_flight*) {
    auto* s = static_cast<scripted*>(ctx);
    if (s->exchanges++ > 0) return WALK_AT_END;
    reply->count = s->reply.size();
    for (size_t i = 0; i < s->reply.size(); ++i) {
        reply->binds[i].name = oid(s->reply[i]);
        reply->binds[i].value.type = VT_NULL;
    }
    return WALK_REPLY;
}

walk_check check(void* ctx, const var_bind* got, const objid* last, int order) {
    auto* s = static_cast<scripted*>(ctx);
    s->orders.push_back(order);
    EXPECT_EQ(order, objid_compare(&got->name, last));
    return order > 0 ? WALK_TAKE : WALK_REFUSED;
}

bool print(void* ctx, const var_bind* bind) {
    static_cast<scripted*>(ctx)->printed.push_back(
        arcs(bind->name.subid, bind->name.subid + bind->name.count));
    return true;
}

int refused(void*, const var_bind*, const objid*) {
    return -1;
}

struct scan_case {
    arcs start;
    std::vector<arcs> reply;
    size_t printed;
    int result;
};

TEST(WalkScan, StopsWhereTheSubtreeEnds) {
    const arcs root{1, 3, 6, 1, 2, 1};
    const scan_case cases[] = {
        // From the root: the first name past the subtree ends the walk.
        {root, {{1, 3, 6, 1, 2, 1, 1, 1, 0}, {1, 3, 6, 1, 2, 1, 1, 2, 0}, {1, 3, 6, 1, 2, 2, 1}}, 2, 0},
        {root, {{1, 3, 6, 1, 2, 1, 5}, {1, 3, 6, 1, 3}}, 1, 0},
        {root, {{1, 3, 6, 1, 2, 1, 5}, {1, 3, 6, 1, 2}}, 1, 0},  // shorter than the root
        {root, {{1, 3, 6, 1, 2, 1, 5}, {1, 3, 6, 1, 2, 1}}, 1, -1},  // the root itself, not after
        {root, {{2, 0}}, 0, 0},
        // From a name outside the subtree: inside is decided on each name's own.
        {{1, 3, 6, 1, 2, 0, 9}, {{1, 3, 6, 1, 2, 1, 1}, {1, 3, 6, 1, 2, 1, 2}, {1, 3, 6, 2}}, 2, 0},
        {{1, 3, 6, 1, 2, 0, 9}, {{1, 3, 6, 1, 2, 0, 10}}, 0, 0},
        {{1, 3, 6}, {{1, 3, 6, 1, 2, 1, 7}}, 1, 0},
        // A name not after the last one is refused, inside the subtree.
        {root, {{1, 3, 6, 1, 2, 1, 9}, {1, 3, 6, 1, 2, 1, 8}}, 1, -1},
    };
    for (const scan_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.reply));
        scripted s;
        s.reply = c.reply;
        const objid r = oid(root), start = oid(c.start);
        const walk_plan plan{&r, &start, 1, PDU_GETBULK, 0, 10, false, false};
        const walk_hooks hooks{&s, next_id, exchange, nullptr, check, print, refused};
        std::vector<var_bind> binds(16);
        reply_pdu reply{0, 0, 0, 0, binds.size(), binds.data()};
        size_t printed = 0;
        EXPECT_EQ(snmp_walk(&plan, &hooks, &reply, &printed), c.result);
        EXPECT_EQ(printed, c.printed);
        ASSERT_EQ(s.printed.size(), c.printed);
        for (size_t i = 0; i < c.printed; ++i) EXPECT_EQ(s.printed[i], c.reply[i]);
    }
}

}  // namespace
