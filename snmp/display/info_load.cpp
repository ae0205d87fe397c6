// Parsing the companion file: tab-separated lines, every field bounds-checked.
#include <algorithm>
#include <charconv>
#include "snmp/display/info.h"

namespace display {
namespace {

constexpr std::string_view MAGIC = "# snmp.var.info 1";
constexpr size_t FIELDS = 11;
// Deepest node: as deep as an object identifier goes.
constexpr size_t ARCS_MAX = 128;

bool kind_named(std::string_view text, node_kind* kind) {
    static constexpr std::string_view names[] = {"scalar", "table", "entry",
                                                 "column", "notification", "other"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (text == names[i]) {
            *kind = static_cast<node_kind>(i);
            return true;
        }
    }
    return false;
}

// Dotted decimal arcs, each below 2^32, at least one.
bool read_arcs(std::string_view text, std::vector<uint32_t>* out) {
    size_t count = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        uint32_t arc = 0;
        auto [next, ec] = std::from_chars(at, end, arc);
        if (ec != std::errc() || next == at || ++count > ARCS_MAX) return false;
        out->push_back(arc);
        at = next;
        if (at == end) break;
        if (*at != '.' || at + 1 == end) return false;
        ++at;
    }
    return count > 0;
}

}  // namespace

int32_t info_table::load(const char* bytes, size_t len) {
    text.assign(bytes, len);
    arcs.clear();
    nodes.clear();
    by_name.clear();
    names_built = false;
    max_depth = 0;
    std::string_view all(text);
    if (all.substr(0, MAGIC.size()) != MAGIC) return -1;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t eol = all.find('\n', pos);
        if (eol == std::string_view::npos) eol = all.size();
        std::string_view line = all.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::string_view field[FIELDS];
        size_t n = 0;
        size_t start = 0;
        while (n < FIELDS) {
            size_t tab = line.find('\t', start);
            field[n++] = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (n != FIELDS) continue;
        info_node node{};
        size_t first = arcs.size();
        if (!read_arcs(field[0], &arcs) || !kind_named(field[3], &node.kind) || field[2].empty()) {
            arcs.resize(first);
            continue;
        }
        node.fixed = -1;
        if (!field[9].empty()) {
            int32_t fixed = 0;
            auto [end, ec] = std::from_chars(field[9].data(), field[9].data() + field[9].size(), fixed);
            if (ec == std::errc() && end == field[9].data() + field[9].size() && fixed >= 0) {
                node.fixed = fixed;
            }
        }
        node.arcs_at = static_cast<uint32_t>(first);
        node.arc_count = static_cast<uint32_t>(arcs.size() - first);
        node.module = field[1];
        node.name = field[2];
        node.syntax = field[4];
        node.convention = field[5];
        node.hint = field[6];
        node.labels = field[7];
        node.units = field[8];
        node.index = field[10];
        if (node.arc_count > max_depth) max_depth = node.arc_count;
        nodes.push_back(node);
    }
    // Number order, whatever order the lines came in; the first of equal numbers stays.
    auto less = [this](const info_node& a, const info_node& b) {
        return std::lexicographical_compare(arcs.begin() + a.arcs_at, arcs.begin() + a.arcs_at + a.arc_count,
                                            arcs.begin() + b.arcs_at, arcs.begin() + b.arcs_at + b.arc_count);
    };
    std::stable_sort(nodes.begin(), nodes.end(), less);
    auto same = [&less](const info_node& a, const info_node& b) { return !less(a, b) && !less(b, a); };
    nodes.erase(std::unique(nodes.begin(), nodes.end(), same), nodes.end());
    return static_cast<int32_t>(nodes.size());
}

}  // namespace display
