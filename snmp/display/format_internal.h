// Shared pieces of the output forms.
#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include "snmp/snmp.h"

namespace display {

template <class T>
void append_number(T value, std::string* out) {
    if (value >= 0 && value < 10) {  // most numbers of a name or a value are small
        out->push_back(static_cast<char>('0' + value));
        return;
    }
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    out->append(text, static_cast<size_t>(end - text));
}

struct info_node;
class info_table;
// append_name with the deepest node of name already found (null: none), matched its arcs.
void append_name_at(const objid& name, uint32_t flags, const info_table* info,
                    const info_node* node, size_t matched, std::string* out);

// The arcs of an identifier that are really there (count kept within its array).
inline size_t arcs_in(const objid& id) {
    if (id.count < 0) return 0;
    return id.count > OBJID_MAX ? static_cast<size_t>(OBJID_MAX) : static_cast<size_t>(id.count);
}

}  // namespace display
