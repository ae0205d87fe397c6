// Names as Net-SNMP prints them: the deepest node the companion file knows, then the rest
// of the identifier, decoded by the entry's INDEX where the node is a column.
#include "snmp/display/format.h"
#include "snmp/display/format_internal.h"

namespace display {
namespace {

constexpr std::string_view INET_ADDRESS = "INET-ADDRESS-MIB::InetAddress";

bool integer_syntax(std::string_view s) {
    return s == "INTEGER" || s == "Integer32" || s == "Unsigned32" || s == "Gauge32" ||
           s == "Counter32" || s == "TimeTicks";
}

// The quoted text of a string index part: printable ASCII as it is, anything else a point.
void quoted(const uint32_t* at, size_t len, char quote, std::string* out) {
    *out += '.';
    *out += quote;
    for (size_t i = 0; i < len; ++i) {
        auto c = static_cast<char>(at[i]);
        *out += at[i] >= 0x20 && at[i] < 0x7f ? c : '.';
    }
    *out += quote;
}

// An InetAddress as Net-SNMP quotes it: IPv4 dotted, IPv6 in colon-split hexadecimal.
bool inet_quoted(const uint32_t* at, size_t len, std::string* out) {
    if (len != 4 && len != 16) return false;
    *out += ".\"";
    for (size_t i = 0; i < len; ++i) {
        if (i) *out += len == 4 ? '.' : ':';
        if (len == 4) {
            append_number(at[i], out);
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            *out += digits[at[i] >> 4];
            *out += digits[at[i] & 15];
        }
    }
    *out += '"';
    return true;
}

// One INDEX object's part, taken from [*at, end); false when the arcs do not fit it.
bool index_part(const info_node& object, bool implied, const uint32_t** at, const uint32_t* end,
                std::string* out) {
    size_t left = static_cast<size_t>(end - *at);
    std::string_view syntax = object.syntax;
    if (integer_syntax(syntax)) {
        if (left < 1) return false;
        uint32_t arc = *(*at)++;
        std::string_view label = label_of(object.labels, arc);
        *out += '.';
        if (!label.empty()) {
            *out += label;
        } else {
            append_number(arc, out);
        }
        return true;
    }
    if (syntax == "IpAddress") {
        if (left < 4) return false;
        for (int i = 0; i < 4; ++i) {
            if ((*at)[i] > 255) return false;
        }
        for (int i = 0; i < 4; ++i) {
            *out += '.';
            append_number(*(*at)++, out);
        }
        return true;
    }
    bool octets = syntax == "OCTET STRING";
    if (!octets && syntax != "OBJECT IDENTIFIER") return false;
    size_t len = 0;
    bool counted = false;
    if (implied) {
        len = left;
    } else if (octets && object.fixed >= 0) {
        len = static_cast<size_t>(object.fixed);
    } else {
        if (left < 1) return false;
        len = **at;
        counted = true;
        --left;
    }
    if (len > left) return false;
    const uint32_t* first = *at + (counted ? 1 : 0);
    if (!octets) {
        // An identifier in an index stays numbers, with its length.
        for (const uint32_t* p = *at; p < first + len; ++p) {
            *out += '.';
            append_number(*p, out);
        }
        *at = first + len;
        return true;
    }
    for (size_t i = 0; i < len; ++i) {
        if (first[i] > 255) return false;
    }
    if (!(object.convention == INET_ADDRESS && inet_quoted(first, len, out))) {
        quoted(first, len, implied ? '\'' : '"', out);
    }
    *at = first + len;
    return true;
}

// The index of a column's instance, by its entry's INDEX; false, with *out as it was,
// leaves it to numbers.
bool decoded_index(const info_node& column, const uint32_t* at, const uint32_t* end,
                   const info_table& info, std::string* out) {
    const info_node* entry = info.parent(&column);
    if (!entry || entry->kind != node_kind::entry) return false;
    const std::vector<index_object>* objects = info.index_of(entry);
    if (!objects) return false;
    size_t mark = out->size();
    for (const index_object& object : *objects) {
        if (!index_part(*object.node, object.implied, &at, end, out)) {
            out->resize(mark);
            return false;
        }
    }
    if (at != end) {
        out->resize(mark);
        return false;
    }
    return true;
}

// The three roots of the tree, which no module defines.
const char* root_name(uint32_t arc) {
    static const char* const roots[] = {"ccitt", "iso", "joint-iso-ccitt"};
    return arc < 3 ? roots[arc] : nullptr;
}

// The arcs as ".N" each, gathered in one piece: a name's index is often a long run of them.
void numbers(const uint32_t* at, const uint32_t* end, std::string* out) {
    constexpr size_t per_arc = 11;  // a point and up to ten digits
    char text[OBJID_MAX * per_arc];
    char* put = text;
    for (; at < end && put + per_arc <= text + sizeof text; ++at) {
        *put++ = '.';
        uint32_t arc = *at;
        if (arc < 10) {  // most arcs are small
            *put++ = static_cast<char>('0' + arc);
        } else if (arc < 100) {
            *put++ = static_cast<char>('0' + arc / 10);
            *put++ = static_cast<char>('0' + arc % 10);
        } else {
            put = std::to_chars(put, put + per_arc - 1, arc).ptr;
        }
    }
    out->append(text, static_cast<size_t>(put - text));
}

}  // namespace

std::string format_name(const objid& name, uint32_t flags, const info_table* info) {
    std::string out;
    append_name(name, flags, info, &out);
    return out;
}

void append_name(const objid& name, uint32_t flags, const info_table* info, std::string* into) {
    size_t matched = 0;
    const info_node* node = nullptr;
    if (!(flags & OUT_NUMERIC) && info) node = info->deepest(name.subid, arcs_in(name), &matched);
    append_name_at(name, flags, info, node, matched, into);
}

void append_name_at(const objid& name, uint32_t flags, const info_table* info,
                    const info_node* node, size_t matched, std::string* into) {
    size_t count = arcs_in(name);
    const uint32_t* arcs = name.subid;
    std::string& out = *into;
    if (flags & OUT_NUMERIC) node = nullptr;
    if (!node) {
        // Below a root alone, the root's name leads, as Net-SNMP writes "iso.3.6".
        const char* root = !(flags & OUT_NUMERIC) && info && count > 0 ? root_name(arcs[0]) : nullptr;
        if (root) {
            if (flags & OUT_FULL) out += '.';
            out += root;
        }
        numbers(arcs + (root ? 1 : 0), arcs + count, &out);
        return;
    }
    if (flags & OUT_FULL) {
        // The nodes above it, by their depth: up the chain of parents rather than a search
        // for each depth.
        const info_node* along[OBJID_MAX + 1] = {};
        for (const info_node* up = node; up; up = info->parent(up)) {
            if (up->arc_count <= matched) along[up->arc_count] = up;
        }
        for (size_t len = 1; len <= matched; ++len) {
            const info_node* up = along[len];
            out += '.';
            if (up) {
                out += up->name;
            } else if (len == 1 && root_name(arcs[0])) {
                out += root_name(arcs[0]);
            } else {
                append_number(arcs[len - 1], &out);
            }
        }
    } else {
        if (!(flags & OUT_SUFFIX)) {
            out += node->module;
            out += "::";
        }
        out += node->name;
    }
    const uint32_t* rest = arcs + matched;
    const uint32_t* end = arcs + count;
    if (rest == end) return;
    if (node->kind == node_kind::column && !(flags & OUT_BARE_INDEX) &&
        decoded_index(*node, rest, end, *info, &out)) {
        return;
    }
    numbers(rest, end, &out);
    return;
}

}  // namespace display
