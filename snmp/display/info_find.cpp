// Looking nodes up in the companion table: by number (a binary search over the lines) and
// by name.
#include <algorithm>
#include <charconv>
#include <functional>
#include <cstring>
#include "snmp/display/info.h"

namespace display {

namespace {

// node against arcs: <0, 0 or >0 as it sorts before, with or after them.
int compare(const info_node& node, const uint32_t* want, size_t count) {
    size_t n = std::min<size_t>(node.arc_count, count);
    for (size_t k = 0; k < n; ++k) {
        if (node.arcs[k] != want[k]) return node.arcs[k] < want[k] ? -1 : 1;
    }
    return node.arc_count < count ? -1 : node.arc_count > count ? 1 : 0;
}

}  // namespace

// Low and high are always where lines begin; the middle is moved to the next line's start,
// and past lines that do not read to the next one that does (none before high: the
// middle counts as high).
size_t info_table::lower_bound(const uint32_t* want, size_t count) const {
    size_t low = body;
    size_t high = len;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        size_t at = mid == low ? low : next_line(mid - 1);
        if (at >= high) at = low;
        const info_node* node = nullptr;
        size_t probe = at;
        while (probe < high && !(node = line_at(probe))) probe = next_line(probe);
        if (!node) {
            high = at;
        } else if (compare(*node, want, count) < 0) {
            low = next_line(probe);
        } else {
            high = probe;
        }
    }
    return low;
}

const info_node* info_table::exact(const uint32_t* want, size_t count) const {
    const info_node* node = readable_from(lower_bound(want, count));
    return node && compare(*node, want, count) == 0 ? node : nullptr;
}

namespace {

// How many leading arcs node shares with want.
size_t shared_arcs(const info_node& node, const uint32_t* want, size_t count) {
    size_t n = std::min<size_t>(node.arc_count, count);
    size_t k = 0;
    while (k < n && node.arcs[k] == want[k]) ++k;
    return k;
}

}  // namespace

// In number order no node that begins the arcs lies between them and the line before where
// they would stand, unless it shares more of them than that line does; so the deepest
// node that begins them is that line, or the first node up from it that is no longer than
// what it shares. Found this way with one search, not one search per depth.
const info_node* info_table::up_within(const info_node* node, size_t limit) const {
    while (node && node->arc_count > limit) node = parent(node);
    return node;
}

const info_node* info_table::deepest(const uint32_t* want, size_t count, size_t* matched) const {
    for (size_t k = 0; k < 2; ++k) {
        recent& r = last[(newest + k) % 2];
        if (r.same(want, count)) {
            newest = (newest + k) % 2;
            *matched = r.matched;
            return r.node;
        }
        // A walk's next variable of the same column (or of the same stretch the file
        // says nothing of) falls between the same two lines: no search needed.
        if (r.before && compare(*r.before, want, count) < 0 &&
            (!r.after || compare(*r.after, want, count) > 0)) {
            newest = (newest + k) % 2;
            const info_node* found = up_within(r.before, shared_arcs(*r.before, want, count));
            r.keep(want, count);
            r.node = found;
            *matched = r.matched = found ? found->arc_count : 0;
            return found;
        }
    }
    // A walk that leaves the stretch it was in most often goes into the next one (the next
    // scalar, the next column): the line after the stretch and the one after it.
    recent& r = last[newest];
    if (r.after && compare(*r.after, want, count) < 0) {
        const info_node* beyond = next(r.after);
        if (!beyond || compare(*beyond, want, count) > 0) {
            const info_node* found = up_within(r.after, shared_arcs(*r.after, want, count));
            r.before = r.after;
            r.after = beyond;
            r.keep(want, count);
            r.node = found;
            *matched = r.matched = found ? found->arc_count : 0;
            return found;
        }
    }
    size_t at = lower_bound(want, count);
    const info_node* found = readable_from(at);
    const info_node* before = nullptr;
    const info_node* after = nullptr;
    if (!(found && compare(*found, want, count) == 0)) {
        after = found;
        before = readable_before(at);
        found = before ? up_within(before, shared_arcs(*before, want, count)) : nullptr;
    }
    *matched = found ? found->arc_count : 0;
    newest = (newest + 1) % 2;
    recent& fresh = last[newest];
    fresh.keep(want, count);
    fresh.node = found;
    fresh.matched = *matched;
    fresh.before = before;
    fresh.after = after;
    return found;
}

// The same from the line before node, without recursion: a node whose own parent is not
// known yet waits on a stack while that one is found (always a line further up).
const info_node* info_table::parent(const info_node* node) const {
    if (node->up_known) return node->up;
    waiting.assign(1, node);
    while (!waiting.empty()) {
        const info_node* at = waiting.back();
        const info_node* before = readable_before(at->line);
        size_t limit = before ? std::min<size_t>(shared_arcs(*before, at->arcs, at->arc_count),
                                                 at->arc_count - 1)
                              : 0;
        const info_node* up = before;
        while (up && up->arc_count > limit && up->up_known) up = up->up;
        if (up && up->arc_count > limit) {
            waiting.push_back(up);
            continue;
        }
        at->up = up;
        at->up_known = true;
        waiting.pop_back();
    }
    return node->up;
}

namespace {
bool fits(const info_node& node, std::string_view module, std::string_view name) {
    return node.name == name && (module.empty() || node.module == module);
}
}  // namespace

// Each line's third field, without reading the line whole: a line that does not read is
// dropped when a lookup meets it.
void info_table::build_names() const {
    names_built = true;
    ensure(body, len);
    size_t lines = 0;
    for (size_t at = body; at < len; at = next_line(at)) ++lines;
    by_name.reserve(lines);
    for (size_t at = body; at < len;) {
        size_t end = next_line(at);
        const char* p = data + at;
        const char* stop = data + end;
        const char* tab1 = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(stop - p)));
        const char* tab2 = tab1 ? static_cast<const char*>(std::memchr(tab1 + 1, '\t', static_cast<size_t>(stop - tab1 - 1))) : nullptr;
        const char* tab3 = tab2 ? static_cast<const char*>(std::memchr(tab2 + 1, '\t', static_cast<size_t>(stop - tab2 - 1))) : nullptr;
        if (tab3 && *p != '#') {
            by_name.push_back({std::string_view(tab2 + 1, static_cast<size_t>(tab3 - tab2 - 1)),
                               static_cast<uint32_t>(at), UINT32_MAX});
        }
        at = end;
    }
    // Chained by the library's string hash: one pass, no allocation per name.
    size_t slots = 64;
    while (slots < 2 * by_name.size()) slots *= 2;
    name_heads.assign(slots, UINT32_MAX);
    for (size_t i = by_name.size(); i-- > 0;) {
        size_t slot = std::hash<std::string_view>{}(by_name[i].name) & (slots - 1);
        by_name[i].next = name_heads[slot];
        name_heads[slot] = static_cast<uint32_t>(i);
    }
}

const info_node* info_table::named(std::string_view module, std::string_view name,
                                   const info_node* near) const {
    if (near) {
        // The lines below near follow it: an entry's columns, its INDEX objects mostly.
        for (const info_node* node = next(near); node; node = next(node)) {
            if (node->arc_count <= near->arc_count ||
                !std::equal(near->arcs, near->arcs + near->arc_count, node->arcs)) {
                break;
            }
            if (fits(*node, module, name)) return node;
        }
    }
    if (!names_built) build_names();
    const info_node* found = nullptr;
    size_t slot = std::hash<std::string_view>{}(name) & (name_heads.size() - 1);
    for (uint32_t i = name_heads.empty() ? UINT32_MAX : name_heads[slot]; i != UINT32_MAX; i = by_name[i].next) {
        if (by_name[i].name != name) continue;
        const info_node* node = line_at(by_name[i].line);
        // The first line of a name given twice, as the tree's first.
        if (node && fits(*node, module, name) && (!found || node->line < found->line)) found = node;
    }
    return found;
}

const info_node* info_table::qualified(std::string_view written, const info_node* near) const {
    // The INDEX of an entry line is read once per entry.
    bool in_file = written.data() >= data && written.data() < data + len;
    if (in_file) {
        auto known = index_objects.find(written.data());
        if (known != index_objects.end()) return known->second;
    }
    size_t colons = written.find("::");
    const info_node* found = colons == std::string_view::npos
                                 ? named({}, written, near)
                                 : named(written.substr(0, colons), written.substr(colons + 2), near);
    if (in_file) index_objects.emplace(written.data(), found);
    return found;
}

const std::vector<index_object>* info_table::index_of(const info_node* entry) const {
    if (entry == last_entry) return last_index;
    auto known = entry_index.find(entry);
    if (known == entry_index.end()) {
        auto objects = std::make_unique<std::vector<index_object>>();
        std::string_view list = entry->index;
        size_t pos = 0;
        bool implied = false;
        bool all = !list.empty();
        while (all && pos < list.size()) {
            size_t stop = list.find(' ', pos);
            if (stop == std::string_view::npos) stop = list.size();
            std::string_view item = list.substr(pos, stop - pos);
            pos = stop + 1;
            if (item == "IMPLIED") {
                implied = true;
                continue;
            }
            const info_node* object = qualified(item, entry);
            // IMPLIED counts only before the last object.
            if (object) objects->push_back({object, implied && pos >= list.size()});
            all = object != nullptr;
            implied = false;
        }
        if (!all) objects.reset();
        known = entry_index.emplace(entry, std::move(objects)).first;
    }
    last_entry = entry;
    last_index = known->second.get();
    return last_index;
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

void labels_below(std::string_view labels, size_t below, std::vector<std::string_view>* out) {
    out->assign(below, std::string_view{});
    each_label(labels, [&](std::string_view label, int64_t n) {
        auto at = static_cast<size_t>(n);
        if (n >= 0 && at < below && (*out)[at].empty()) (*out)[at] = label;
        return false;
    });
}

bool number_of(std::string_view labels, std::string_view label, int64_t* number) {
    return each_label(labels, [&](std::string_view l, int64_t n) {
        if (l != label) return false;
        *number = n;
        return true;
    });
}

}  // namespace display
