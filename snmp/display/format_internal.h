// Shared pieces of the output forms.
#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include "snmp/snmp.h"

namespace display {

template <class T>
void append_number(T value, std::string* out) {
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    out->append(text, static_cast<size_t>(end - text));
}

// The arcs of an identifier that are really there (count kept within its array).
inline size_t arcs_in(const objid& id) {
    if (id.count < 0) return 0;
    return id.count > OBJID_MAX ? static_cast<size_t>(OBJID_MAX) : static_cast<size_t>(id.count);
}

}  // namespace display
