// The node table of the variable tree and its indexes. A node with few children has them
// searched in its list; one with many gets its children sorted by number and by name when
// asked a second time. While loading, files list children in rising order, so a number above all
// others is new; should a line come back to a node with many children, a table of every
// node by (parent, number) is built and kept up from then on. Short names get a table of
// their own (varcvt_short_table.cpp).
#include <sys/mman.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_node.h"

cvt_tree cvt_data;

namespace {

// Open addressing over node numbers (0 marks a free slot); at most half full.
struct node_index {
    std::vector<uint32_t> slots;
    uint32_t used = 0;
};

node_index by_number;  // (parent, number) of every node, once needed while loading
bool number_built = false;
// Children sorted by name (then number), and by number, for the nodes with many
// children asked so far.
using sorted_index = std::unordered_map<uint32_t, std::vector<uint32_t>>;
sorted_index by_name;
sorted_index by_sorted_number;
// Up to this many children a node's list is searched as it stands.
constexpr uint32_t FEW_CHILDREN = 32;
// Smaller tables are allocated (no system call), larger ones mapped.
constexpr size_t SMALL_TABLE = 64 * 1024;

size_t hash_bytes(const void* data, size_t len) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), len));
}

size_t number_hash(uint32_t parent, uint32_t number) {
    const uint32_t key[2] = {parent, number};
    return hash_bytes(key, sizeof key);
}

const cvt_node& node(uint32_t n) {
    return cvt_node_at(n);
}

void put_number(std::vector<uint32_t>& slots, uint32_t n) {
    size_t mask = slots.size() - 1;
    size_t i = number_hash(node(n).parent, node(n).number) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = n;
}

// Room for one more node in by_number, doubling the table when it is half full.
bool grow_by_number() {
    if (!number_built) return true;
    if ((by_number.used + 1) * 2 <= by_number.slots.size()) return true;
    std::vector<uint32_t> bigger;
    try {
        bigger.assign(std::max<size_t>(64, by_number.slots.size() * 2), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t n : by_number.slots) {
        if (n != 0) put_number(bigger, n);
    }
    by_number.slots.swap(bigger);
    return true;
}

bool build_number_index() {
    number_built = true;
    // Sized once for the nodes there are (at most half full), not doubled up to it.
    size_t room = 64;
    while (room < static_cast<size_t>(cvt_data.count) * 2) room *= 2;
    try {
        by_number.slots.assign(room, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t n = 1; n < cvt_data.count; ++n) {
        put_number(by_number.slots, n);
        ++by_number.used;
    }
    return grow_by_number();
}

uint32_t scan_number(uint32_t parent, uint32_t number) {
    for (uint32_t c = node(parent).first_child; c != 0; c = node(c).next_sibling) {
        if (node(c).number == number) return c;
    }
    return 0;
}

uint32_t hashed_number(uint32_t parent, uint32_t number) {
    size_t mask = by_number.slots.size() - 1;
    for (size_t i = number_hash(parent, number) & mask; by_number.slots[i] != 0;
         i = (i + 1) & mask) {
        const cvt_node& nd = node(by_number.slots[i]);
        if (nd.parent == parent && nd.number == number) return by_number.slots[i];
    }
    return 0;
}

// While loading: the child with this number, if there is one yet. A tree being parsed
// has no nodes to check, so its table is read as it stands.
int16_t loading_lookup(uint32_t parent, uint32_t number, uint32_t* child) {
    *child = 0;
    const cvt_node* nodes = cvt_data.nodes;
    if (nodes[parent].children <= FEW_CHILDREN) {
        for (uint32_t c = nodes[parent].first_child; c != 0; c = nodes[c].next_sibling) {
            if (nodes[c].number == number) {
                *child = c;
                break;
            }
        }
        return SNMP_OK;
    }
    if (!number_built && !build_number_index()) return ERR_MEMORY;
    *child = hashed_number(parent, number);
    return SNMP_OK;
}

// Name order ignoring case, then number: the first of equal names has the lowest number.
int compare_names(const char* a, size_t alen, const char* b, size_t blen) {
    for (size_t i = 0; i < alen && i < blen; ++i) {
        char x = cvt_fold(a[i]);
        char y = cvt_fold(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return alen == blen ? 0 : (alen < blen ? -1 : 1);
}

bool by_number_order(uint32_t a, uint32_t b) {
    return node(a).number < node(b).number;
}

bool by_name_order(uint32_t a, uint32_t b) {
    int order = compare_names(cvt_text_of(node(a)), node(a).name_len, cvt_text_of(node(b)),
                              node(b).name_len);
    return order != 0 ? order < 0 : by_number_order(a, b);
}

// The children of parent sorted by less, made on the second call for the same parent and
// kept in index: a run that asks once (a one-shot get) scans the list rather than sort it.
// Null the first time, and when memory fails: the caller scans the list.
const std::vector<uint32_t>* sorted_children(sorted_index* index, uint32_t parent,
                                             bool (*less)(uint32_t, uint32_t)) {
    try {
        auto [found, first_time] = index->try_emplace(parent);
        std::vector<uint32_t>& kids = found->second;
        if (first_time) return nullptr;
        if (!kids.empty()) return &kids;
        kids.reserve(node(parent).children);
        for (uint32_t c = node(parent).first_child; c != 0; c = node(c).next_sibling) {
            kids.push_back(c);
        }
        std::sort(kids.begin(), kids.end(), less);
        return &kids;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const std::vector<uint32_t>* name_sorted_children(uint32_t parent) {
    return sorted_children(&by_name, parent, by_name_order);
}

uint32_t scan_children(uint32_t parent, const char* part, size_t len) {
    uint32_t best = 0;
    for (uint32_t c = node(parent).first_child; c != 0; c = node(c).next_sibling) {
        if (!cvt_same_name(cvt_text_of(node(c)), node(c).name_len, part, len)) continue;
        // A name no sibling shares ends the search: the rest of the list stays unread.
        if (node(c).flags & CVT_UNIQUE_NAME) return c;
        if (best == 0 || node(c).number < node(best).number) best = c;
    }
    return best;
}

}  // namespace

bool cvt_tree_start(size_t nodes) {
    size_t capacity = std::min<size_t>(nodes, CVT_NODES_MAX) + 1;
    size_t table_bytes = capacity * sizeof(cvt_node);
    cvt_data.table_bytes = table_bytes;
    cvt_data.table_allocated = table_bytes < SMALL_TABLE;
    if (cvt_data.table_allocated) {
        // Not cleared: the table is sized for the most nodes a text could make, far more
        // than most make, and each node is cleared as it is made.
        cvt_data.nodes = static_cast<cvt_node*>(std::malloc(table_bytes));
        if (!cvt_data.nodes) return false;
        cvt_data.nodes[0] = cvt_node{};
    } else {
        // Mapped: zero pages that cost nothing until a node reaches them.
        void* at =
            mmap(nullptr, table_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) return false;
        cvt_data.nodes = static_cast<cvt_node*>(at);
        cvt_data.table_base = at;
    }
    cvt_data.capacity = static_cast<uint32_t>(capacity);
    cvt_data.count = 1;  // the root
    return true;
}

const std::vector<uint32_t>* cvt_children_in_order(uint32_t parent) {
    return sorted_children(&by_sorted_number, parent, by_number_order);
}

uint32_t cvt_child_by_number(uint32_t parent, uint32_t number) {
    if (cvt_data.count == 0) return 0;  // nothing loaded
    if (node(parent).children <= FEW_CHILDREN) return scan_number(parent, number);
    const std::vector<uint32_t>* kids = cvt_children_in_order(parent);
    if (!kids) return scan_number(parent, number);
    auto at = std::lower_bound(kids->begin(), kids->end(), number,
                               [](uint32_t c, uint32_t n) { return node(c).number < n; });
    return at != kids->end() && node(*at).number == number ? *at : 0;
}

int16_t cvt_child_make(uint32_t parent, uint32_t number, const char* name, size_t len,
                       uint32_t* child) {
    cvt_node& up = cvt_data.nodes[parent];
    // Files list children in rising order, so a number above all others is new.
    if (up.children > 0 && number <= up.max_child) {
        int16_t rc = loading_lookup(parent, number, child);
        if (rc < 0 || *child != 0) return rc;
    }
    if (cvt_data.count >= cvt_data.capacity) return TBL_ERR_OVERFLOW;
    if (!grow_by_number()) return ERR_MEMORY;
    uint32_t n = cvt_data.count++;
    cvt_node& made = cvt_data.nodes[n];
    made = cvt_node{};
    made.name_off = static_cast<uint32_t>(name - cvt_data.text);
    made.name_len = static_cast<uint8_t>(len);
    made.number = number;
    made.parent = parent;
    if (up.children == 0) {
        up.first_child = n;
    } else {
        cvt_data.nodes[up.last_child].next_sibling = n;
    }
    up.last_child = n;
    up.max_child = (up.children == 0 || number > up.max_child) ? number : up.max_child;
    ++up.children;
    if (number_built) {
        put_number(by_number.slots, n);
        ++by_number.used;
    }
    *child = n;
    return SNMP_OK;
}

uint32_t cvt_child_by_name(uint32_t parent, const char* part, size_t len) {
    if (cvt_data.count == 0) return 0;  // nothing loaded
    if (node(parent).children <= FEW_CHILDREN) return scan_children(parent, part, len);
    const std::vector<uint32_t>* kids = name_sorted_children(parent);
    if (!kids) return scan_children(parent, part, len);
    auto at = std::lower_bound(kids->begin(), kids->end(), 0u, [&](uint32_t c, uint32_t) {
        return compare_names(cvt_text_of(node(c)), node(c).name_len, part, len) < 0;
    });
    if (at != kids->end() && cvt_same_name(cvt_text_of(node(*at)), node(*at).name_len, part, len)) {
        return *at;
    }
    return 0;
}

bool cvt_node_path(uint32_t n, objid* id) {
    // Counted first, no further than the identifier holds: a parsed line has at most that
    // many pairs, but an index may chain its nodes deeper.
    int16_t depth = 0;
    for (uint32_t up = n; up != 0; up = node(up).parent) {
        if (depth == OBJID_MAX) {
            cvt_data.doubted = true;
            id->count = 0;
            return false;
        }
        ++depth;
    }
    id->count = depth;
    for (uint32_t up = n; up != 0 && depth > 0; up = node(up).parent) {
        id->subid[--depth] = node(up).number;
    }
    return true;
}

void cvt_tree_free() {
    if (cvt_data.table_allocated) {
        std::free(cvt_data.nodes);
    } else if (cvt_data.table_base) {
        munmap(cvt_data.table_base, cvt_data.table_bytes);
    }
    ++cvt_data.generation;
    cvt_data.table_base = nullptr;
    cvt_data.table_allocated = false;
    cvt_index_close();
    cvt_release_whole(static_cast<char*>(cvt_data.index_bytes), cvt_data.index_size);
    cvt_data.index_bytes = nullptr;
    cvt_data.index_size = 0;
    std::free(cvt_data.checked);
    cvt_data.checked = nullptr;
    cvt_data.doubted = false;
    cvt_data.nodes = nullptr;
    cvt_data.count = 0;
    cvt_data.capacity = 0;
    by_number = node_index{};
    number_built = false;
    cvt_short_table_free();
    by_name.clear();
    by_sorted_number.clear();
}
