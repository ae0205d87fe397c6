// Looking nodes up in the companion table: by number (binary search) and by name.
#include <algorithm>
#include <charconv>
#include "snmp/display/info.h"

namespace display {

const info_node* info_table::exact(const uint32_t* want, size_t count) const {
    auto key_less = [this, want, count](const info_node& node, int) {
        const uint32_t* a = arcs.data() + node.arcs_at;
        return std::lexicographical_compare(a, a + node.arc_count, want, want + count);
    };
    auto it = std::lower_bound(nodes.begin(), nodes.end(), 0, key_less);
    if (it == nodes.end() || it->arc_count != count) return nullptr;
    return std::equal(want, want + count, arcs.data() + it->arcs_at) ? &*it : nullptr;
}

const info_node* info_table::deepest(const uint32_t* want, size_t count, size_t* matched) const {
    // No node is deeper than the deepest line.
    for (size_t len = count < max_depth ? count : max_depth; len > 0; --len) {
        const info_node* node = exact(want, len);
        if (node) {
            *matched = len;
            return node;
        }
    }
    *matched = 0;
    return nullptr;
}

const info_node* info_table::parent(const info_node* node) const {
    size_t matched = 0;
    if (node->arc_count < 2) return nullptr;
    return deepest(arcs_of(node), node->arc_count - 1, &matched);
}

// Below this many nodes a scan is cheaper than building the map of names.
constexpr size_t SCAN_NODES_MAX = 32;

const info_node* info_table::named(std::string_view module, std::string_view name) const {
    if (nodes.size() <= SCAN_NODES_MAX) {
        for (const info_node& node : nodes) {
            if (node.name == name && (module.empty() || node.module == module)) return &node;
        }
        return nullptr;
    }
    if (!names_built) {
        by_name.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) by_name.emplace(nodes[i].name, static_cast<uint32_t>(i));
        names_built = true;
    }
    auto [first, last] = by_name.equal_range(name);
    const info_node* found = nullptr;
    for (auto it = first; it != last; ++it) {
        const info_node& node = nodes[it->second];
        if (!module.empty() && node.module != module) continue;
        // The lowest number of a name given twice, as the tree's first.
        if (!found || &node < found) found = &node;
    }
    return found;
}

const info_node* info_table::qualified(std::string_view written) const {
    size_t colons = written.find("::");
    if (colons == std::string_view::npos) return named({}, written);
    return named(written.substr(0, colons), written.substr(colons + 2));
}

// Labels are "name(number)" split by blanks.
namespace {
template <class Visit>
bool each_label(std::string_view labels, Visit visit) {
    size_t pos = 0;
    while (pos < labels.size()) {
        size_t end = labels.find(' ', pos);
        if (end == std::string_view::npos) end = labels.size();
        std::string_view item = labels.substr(pos, end - pos);
        pos = end + 1;
        size_t open = item.find('(');
        if (open == std::string_view::npos || item.size() < open + 3 || item.back() != ')') continue;
        int64_t number = 0;
        const char* from = item.data() + open + 1;
        const char* to = item.data() + item.size() - 1;
        auto [stop, ec] = std::from_chars(from, to, number);
        if (ec != std::errc() || stop != to) continue;
        if (visit(item.substr(0, open), number)) return true;
    }
    return false;
}
}  // namespace

std::string_view label_of(std::string_view labels, int64_t number) {
    std::string_view found;
    each_label(labels, [&](std::string_view label, int64_t n) {
        if (n != number) return false;
        found = label;
        return true;
    });
    return found;
}

bool number_of(std::string_view labels, std::string_view label, int64_t* number) {
    return each_label(labels, [&](std::string_view l, int64_t n) {
        if (l != label) return false;
        *number = n;
        return true;
    });
}

}  // namespace display
