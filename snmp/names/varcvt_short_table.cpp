// The table of short names: the first node in file order of each name, ASCII case
// ignored. An index carries one, so that a run looks a name up in a page or two instead of
// reading every name of the text; a parsed tree (or an index without one) gets it built
// when a second short name is asked for.
#include <cstring>
#include <new>
#include <vector>
#include "snmp/names/varcvt_node.h"

namespace {

// The table built for a tree that brought none; cvt_data.short_slots points into it.
std::vector<cvt_short_slot> built;
// Short names asked for since the tree was loaded: the first is found by a scan, which
// reads every name once as a build would, so that a run that asks once builds nothing.
uint32_t asked = 0;

uint32_t short_hash(const char* text, size_t len) {
    // FNV-1a over the folded name: fixed, since indexes keep what it gives.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < len; ++i) {
        hash = (hash ^ static_cast<unsigned char>(cvt_fold(text[i]))) * 16777619u;
    }
    return hash;
}

// What a search in the table found.
enum class probe { found, absent, doubted };

// The slot of text's name, or of the free slot where it would go. A slot of an index is
// outside input: a node out of range, or a table without a free slot, doubts the index.
probe find_slot(const cvt_short_slot* slots, size_t size, const char* text, size_t len,
                uint32_t hash, size_t* at) {
    size_t mask = size - 1;
    size_t i = hash & mask;
    for (size_t probes = 0; probes < size; ++probes, i = (i + 1) & mask) {
        *at = i;
        if (!cvt_index_slot_ready(slots, i)) return probe::doubted;
        const cvt_short_slot& slot = slots[i];
        if (slot.node == 0) return probe::absent;
        if (slot.node >= cvt_data.count) return probe::doubted;
        if (slot.hash != hash) continue;  // another name: its text stays unread
        const cvt_node& nd = cvt_node_at(slot.node);
        if (cvt_same_name(cvt_text_of(nd), nd.name_len, text, len)) return probe::found;
    }
    return probe::doubted;
}

// Without memory for a table: every node in file order.
uint32_t scan_all(const char* text, size_t len) {
    for (uint32_t n = 1; n < cvt_data.count; ++n) {
        const cvt_node& nd = cvt_node_at(n);
        if (cvt_same_name(cvt_text_of(nd), nd.name_len, text, len)) return n;
    }
    return 0;
}

}  // namespace

bool cvt_short_table_make(std::vector<cvt_short_slot>* slots) {
    try {
        slots->assign(cvt_short_table_size(cvt_data.count), cvt_short_slot{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t n = 1; n < cvt_data.count; ++n) {
        const cvt_node& nd = cvt_node_at(n);
        uint32_t hash = short_hash(cvt_text_of(nd), nd.name_len);
        size_t at = 0;
        // The first in file order stays: a later node of the same name finds it.
        if (find_slot(slots->data(), slots->size(), cvt_text_of(nd), nd.name_len, hash, &at) ==
            probe::absent) {
            (*slots)[at] = {n, hash};
        }
    }
    return true;
}

uint32_t cvt_short_node(const char* text, size_t len) {
    if (cvt_data.count == 0 || len == 0 || len > static_cast<size_t>(CVT_NAME_MAX)) return 0;
    if (!cvt_data.short_slots) {
        if (asked++ == 0 || !cvt_short_table_make(&built)) return scan_all(text, len);
        cvt_data.short_slots = built.data();
        cvt_data.short_size = built.size();
    }
    size_t at = 0;
    switch (find_slot(cvt_data.short_slots, cvt_data.short_size, text, len, short_hash(text, len),
                      &at)) {
    case probe::found: return cvt_data.short_slots[at].node;
    case probe::absent: return 0;
    case probe::doubted: break;
    }
    cvt_data.doubted = true;
    return 0;
}

void cvt_short_table_free() {
    cvt_data.short_slots = nullptr;
    cvt_data.short_size = 0;
    asked = 0;
    std::vector<cvt_short_slot>().swap(built);
}
