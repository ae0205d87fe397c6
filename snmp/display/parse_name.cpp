// Reading names as Net-SNMP prints them. The text splits at points outside quotes; the
// last descriptor names the node, and what follows it is its index, encoded by the
// entry's INDEX where the node is a column.
#include <charconv>
#include <string>
#include <vector>
#include "snmp/display/parse_name.h"

namespace display {
namespace {

struct part {
    std::string text;  // without its quotes
    char quote;        // '"', '\'' or 0
};

bool split(std::string_view text, std::vector<part>* parts) {
    size_t i = 0;
    if (i < text.size() && text[i] == '.') ++i;
    while (i <= text.size()) {
        part p{{}, 0};
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            p.quote = text[i++];
            for (;; ++i) {
                if (i >= text.size()) return false;
                // Only the quote is escaped: a backslash before anything else is itself,
                // as Net-SNMP prints a string index (it does not escape its backslashes).
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == p.quote) {
                    p.text += text[++i];
                    continue;
                }
                if (text[i] == p.quote) break;
                p.text += text[i];
            }
            ++i;
            if (i < text.size() && text[i] != '.') return false;
        } else {
            size_t stop = text.find('.', i);
            if (stop == std::string_view::npos) stop = text.size();
            p.text = std::string(text.substr(i, stop - i));
            if (p.text.empty()) return false;
            i = stop;
        }
        parts->push_back(std::move(p));
        if (i >= text.size()) break;
        ++i;  // the point
        if (i >= text.size()) return false;
    }
    return !parts->empty();
}

bool number(const std::string& text, uint32_t* value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool push(objid* id, uint32_t arc) {
    if (id->count >= OBJID_MAX) return false;
    id->subid[id->count++] = arc;
    return true;
}

// "127.0.0.1" or "00:01:...": the bytes of an address as the output forms quote it.
bool address_bytes(const std::string& text, std::vector<uint32_t>* bytes) {
    bool colons = text.find(':') != std::string::npos;
    char sep = colons ? ':' : '.';
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t stop = text.find(sep, pos);
        if (stop == std::string::npos) stop = text.size();
        std::string_view item(text.data() + pos, stop - pos);
        uint32_t v = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v, colons ? 16 : 10);
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || v > 255) return false;
        bytes->push_back(v);
        pos = stop + 1;
    }
    return bytes->size() == (colons ? 16u : 4u);
}

bool push_string(const part& p, bool counted, objid* id) {
    if (counted && !push(id, static_cast<uint32_t>(p.text.size()))) return false;
    for (char c : p.text) {
        if (!push(id, static_cast<uint8_t>(c))) return false;
    }
    return true;
}

// The parts from *at on, as an entry's INDEX says; false leaves them to plain reading.
bool index_parts(const info_node& column, const info_table& info, const std::vector<part>& parts,
                 size_t* at, objid* id) {
    const info_node* entry = info.parent(&column);
    if (!entry || entry->kind != node_kind::entry) return false;
    const std::vector<index_object>* objects = info.index_of(entry);
    if (!objects) return false;
    for (const index_object& in_index : *objects) {
        if (*at >= parts.size()) break;
        const info_node* object = in_index.node;
        const bool implied = in_index.implied;
        const part& p = parts[*at];
        uint32_t arc = 0;
        if (p.quote) {
            if (object->syntax != "OCTET STRING") return false;
            bool counted = !implied && object->fixed < 0;
            std::vector<uint32_t> bytes;
            if (object->convention == "INET-ADDRESS-MIB::InetAddress" && address_bytes(p.text, &bytes)) {
                if (counted && !push(id, static_cast<uint32_t>(bytes.size()))) return false;
                for (uint32_t b : bytes) {
                    if (!push(id, b)) return false;
                }
            } else if (!push_string(p, counted, id)) {
                return false;
            }
            ++*at;
        } else if (number(p.text, &arc)) {
            // Numbers, as many as the part takes: a length first where it has one.
            size_t take = 1;
            if (object->syntax == "IpAddress") {
                take = 4;
            } else if (object->syntax == "OCTET STRING" || object->syntax == "OBJECT IDENTIFIER") {
                bool fixed = object->syntax == "OCTET STRING" && object->fixed >= 0;
                take = implied ? parts.size() - *at : fixed ? static_cast<size_t>(object->fixed) : arc + size_t{1};
            }
            if (take > parts.size() - *at) return false;
            for (size_t k = 0; k < take; ++k) {
                if (parts[*at].quote || !number(parts[*at].text, &arc) || !push(id, arc)) return false;
                ++*at;
            }
        } else {
            int64_t value = 0;
            if (!number_of(object->labels, p.text, &value) || value < 0 || value > UINT32_MAX) return false;
            if (!push(id, static_cast<uint32_t>(value))) return false;
            ++*at;
        }
    }
    return true;
}

}  // namespace

bool needs_companion(std::string_view text) {
    if (text.find("::") != std::string_view::npos) return true;
    if (text.find('"') != std::string_view::npos || text.find('\'') != std::string_view::npos) return true;
    size_t stop = text.find('.', text.size() > 0 && text[0] == '.' ? 1 : 0);
    return text.substr(0, stop).find('-') != std::string_view::npos;
}

bool parse_name(std::string_view text, const info_table& info, objid* id) {
    id->count = 0;
    std::string_view module;
    size_t colons = text.find("::");
    if (colons != std::string_view::npos) {
        module = text.substr(0, colons);
        text = text.substr(colons + 2);
        if (module.empty() || text.empty()) return false;
    }
    std::vector<part> parts;
    if (!split(text, &parts)) return false;
    // The node: the last descriptor before the index (or the first part after MODULE::).
    size_t named_at = parts.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        uint32_t arc = 0;
        if (parts[i].quote || number(parts[i].text, &arc)) {
            if (named_at != parts.size()) break;
            continue;
        }
        if (!module.empty() && i > 0) break;
        // A label of the index follows a column: the node is the last descriptor the
        // companion file names in a row.
        if (named_at != parts.size() && !info.named({}, parts[i].text)) break;
        named_at = i;
        if (!module.empty()) break;
    }
    size_t at = 0;
    const info_node* node = nullptr;
    if (named_at < parts.size()) {
        // Numbers before the descriptor must lead to it (.1.3.6.1.2.1.system.1).
        node = info.named(module, parts[named_at].text);
        if (!node) return false;
        for (uint32_t i = 0; i < node->arc_count; ++i) {
            if (!push(id, info.arcs_of(node)[i])) return false;
        }
        at = named_at + 1;
    }
    if (node && node->kind == node_kind::column && !index_parts(*node, info, parts, &at, id)) {
        return false;
    }
    for (; at < parts.size(); ++at) {
        uint32_t arc = 0;
        if (parts[at].quote) {
            if (!push_string(parts[at], parts[at].quote == '"', id)) return false;
        } else if (number(parts[at].text, &arc)) {
            if (!push(id, arc)) return false;
        } else {
            return false;
        }
    }
    return id->count > 0;
}

}  // namespace display
