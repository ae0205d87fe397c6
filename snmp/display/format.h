// Net-SNMP's output forms of a variable: "MODULE::name.index = TYPE: value", shaped by the
// letters of snmpcmd(1)'s -O option and by what the companion file says of each node.
#pragma once
#include <cstdint>
#include <string>
#include "snmp/display/info.h"
#include "snmp/snmp.h"

namespace display {

// The -O letters, one bit each.
enum output_letter : uint32_t {
    OUT_NUMERIC = 1u << 0,     // n: numeric object identifiers
    OUT_FULL = 1u << 1,        // f: every name from the root
    OUT_SUFFIX = 1u << 2,      // s: the last name only
    OUT_MODULE = 1u << 3,      // S: MODULE::name (the form without a name letter)
    OUT_VALUE_ONLY = 1u << 4,  // v
    OUT_QUICK = 1u << 5,       // q: no '=', no type
    OUT_NO_TYPE = 1u << 6,     // Q: no type
    OUT_ENUM_NUMBERS = 1u << 7,   // e
    OUT_TICKS_NUMBER = 1u << 8,   // t
    OUT_HEX = 1u << 9,            // x: strings in hexadecimal
    OUT_ASCII = 1u << 10,         // a: strings as text
    OUT_BARE_INDEX = 1u << 11,    // b: index not broken into parts
    OUT_NO_UNITS = 1u << 12,      // U
    OUT_HEX_TEXT = 1u << 13,      // T: text beside hexadecimal
    OUT_ON = 1u << 31,            // the forms were asked for at all
};

// The letters of one -O argument added to *flags; false, with the refused letter in
// *bad, for a letter that is none of "nfsSvqQetxabUT".
bool read_letters(const char* letters, uint32_t* flags, char* bad);
// What every program says of a refused letter: "unknown output letter Z (use ...)",
// without a newline.
std::string letter_refusal(char bad);

// The variable's name as the letters show it (without the value).
std::string format_name(const objid& name, uint32_t flags, const info_table* info);
// The same, appended to *out.
void append_name(const objid& name, uint32_t flags, const info_table* info, std::string* out);
// The value with its type, as after "= " (flags decide the type's presence).
std::string format_value(const objid& name, const var_value& value, uint32_t flags,
                         const info_table* info);
// The whole line, without its newline.
std::string format_binding(const var_bind& bind, uint32_t flags, const info_table* info);
// The same, appended to *out (a caller that prints many lines keeps one string for all).
void append_binding(const var_bind& bind, uint32_t flags, const info_table* info, std::string* out);

}  // namespace display
