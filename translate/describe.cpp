// -Td: the node's module, kind, syntax, convention and hint, labels, units and index.
#include <string>
#include "snmp/display/format.h"
#include "translate/translate.h"

namespace {

const char* macro_of(display::node_kind kind) {
    switch (kind) {
    case display::node_kind::notification: return "NOTIFICATION-TYPE";
    case display::node_kind::other: return "OBJECT IDENTIFIER";
    default: return "OBJECT-TYPE";
    }
}

// "up(1) down(2)" as "{up(1), down(2)}".
std::string braced(std::string_view labels) {
    std::string text = "{";
    for (char c : labels) {
        if (c == ' ') {
            text += ", ";
        } else {
            text += c;
        }
    }
    return text + "}";
}

std::string index_list(std::string_view index) {
    std::string text;
    size_t pos = 0;
    while (pos < index.size()) {
        size_t stop = index.find(' ', pos);
        if (stop == std::string_view::npos) stop = index.size();
        std::string_view item = index.substr(pos, stop - pos);
        pos = stop + 1;
        size_t colons = item.find("::");
        if (colons != std::string_view::npos) item = item.substr(colons + 2);
        text += item;
        if (item != "IMPLIED" && pos < index.size()) text += ',';
        if (pos < index.size()) text += ' ';
    }
    return text;
}

}  // namespace

void describe_node(const objid& id, const display::info_table& info, FILE* out) {
    size_t matched = 0;
    auto count = static_cast<size_t>(id.count < 0 ? 0 : id.count);
    const display::info_node* node = info.deepest(id.subid, count, &matched);
    if (!node) return;
    std::string name(node->name);
    std::fprintf(out, "%s %s\n", name.c_str(), macro_of(node->kind));
    std::fprintf(out, "  -- FROM\t%.*s\n", static_cast<int>(node->module.size()), node->module.data());
    std::string_view tc = node->convention;
    size_t colons = tc.find("::");
    if (colons != std::string_view::npos) {
        std::fprintf(out, "  -- TEXTUAL CONVENTION %.*s\n", static_cast<int>(tc.size() - colons - 2),
                     tc.data() + colons + 2);
    }
    if (!node->syntax.empty()) {
        std::string syntax(node->syntax);
        if (syntax == "Integer32") syntax = "INTEGER";
        if (!node->labels.empty()) {
            syntax += ' ';
            syntax += braced(node->labels);
        }
        std::fprintf(out, "  SYNTAX\t%s\n", syntax.c_str());
    }
    if (!node->hint.empty()) {
        std::fprintf(out, "  DISPLAY-HINT\t\"%.*s\"\n", static_cast<int>(node->hint.size()), node->hint.data());
    }
    if (!node->units.empty()) {
        std::fprintf(out, "  UNITS\t\t\"%.*s\"\n", static_cast<int>(node->units.size()), node->units.data());
    }
    if (!node->index.empty()) std::fprintf(out, "  INDEX\t\t{ %s }\n", index_list(node->index).c_str());
    // The path as "{ iso(1) org(3) ... sysDescr(1) 0 }": every arc named where a node is.
    std::string path = "::= {";
    for (size_t len = 1; len <= count; ++len) {
        std::string arc = std::to_string(id.subid[len - 1]);
        const display::info_node* up = len < count ? info.exact(id.subid, len) : nullptr;
        const char* root = len == 1 && id.subid[0] < 3 ? (id.subid[0] == 0   ? "ccitt"
                                                           : id.subid[0] == 1 ? "iso"
                                                                              : "joint-iso-ccitt")
                                                        : nullptr;
        path += ' ';
        if (up) {
            path += std::string(up->name) + "(" + arc + ")";
        } else if (root && len < count) {
            path += std::string(root) + "(" + arc + ")";
        } else {
            path += arc;
        }
    }
    std::fprintf(out, "%s }\n", path.c_str());
}
