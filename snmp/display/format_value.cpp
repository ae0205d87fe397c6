// Values as Net-SNMP prints them: the wire type's name, then the value as the node's
// syntax, convention and hint show it.
#include <cstdio>
#include <cstring>
#include <vector>
#include "net/socket.h"
#include "snmp/display/format.h"
#include "snmp/display/format_internal.h"
#include "snmp/display/hint.h"

namespace display {
namespace {

// Each value function appends the value to *body and returns its type's text ("INTEGER: ",
// or "" where Net-SNMP prints none), so that the line is built in one string.

bool quick(uint32_t flags) {
    return (flags & (OUT_QUICK | OUT_NO_TYPE)) != 0;
}

// Written in place, one resize for all of it.
void hex_bytes(const uint8_t* data, size_t len, bool breaks, std::string* out) {
    static constexpr char digits[] = "0123456789ABCDEF";
    if (len == 0) return;
    size_t from = out->size();
    out->resize(from + 3 * len + (breaks ? (len - 1) / 16 : 0));
    char* at = out->data() + from;
    for (size_t i = 0; i < len; ++i) {
        if (breaks && i > 0 && i % 16 == 0) *at++ = '\n';
        *at++ = digits[data[i] >> 4];
        *at++ = digits[data[i] & 15];
        *at++ = ' ';
    }
}

// Valid UTF-8 whose characters are all printable or white space.
bool printable_text(const uint8_t* data, size_t len) {
    size_t i = 0;
    while (i < len) {
        uint8_t c = data[i];
        if (c < 0x80) {
            bool space = c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
            if ((c < 0x20 || c == 0x7f) && !space) return false;
            ++i;
            continue;
        }
        size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        if (extra == 0 || len - i <= extra) return false;
        uint32_t code = c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            if ((data[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (data[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and numbers past Unicode are not text.
        static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

void text_of(const uint8_t* data, size_t len, std::string* out) {
    size_t from = out->size();
    out->resize(from + len);
    char* at = out->data() + from;
    for (size_t i = 0; i < len; ++i) at[i] = data[i] >= 0x20 && data[i] < 0x7f ? static_cast<char>(data[i]) : '.';
}

void units(const info_node* node, uint32_t flags, std::string* body) {
    if (!node || node->units.empty() || (flags & OUT_NO_UNITS)) return;
    *body += ' ';
    *body += node->units;
}

const char* integer(int32_t value, const info_node* node, uint32_t flags, std::string* body) {
    std::string_view label = node ? label_of(node->labels, value) : std::string_view{};
    if (!label.empty() && !(flags & OUT_ENUM_NUMBERS)) {
        *body += label;
        if (!quick(flags)) {
            *body += '(';
            append_number(value, body);
            *body += ')';
        }
    } else if (!(node && format_integer(node->hint, value, body))) {
        append_number(value, body);
    }
    units(node, flags, body);
    return "INTEGER: ";
}

const char* bits(const uint8_t* data, size_t len, const info_node& node, uint32_t flags,
                 std::string* body) {
    if (quick(flags)) {
        *body += '"';
        hex_bytes(data, len, false, body);
        *body += '"';
        return "BITS: ";
    }
    hex_bytes(data, len, false, body);
    if (flags & OUT_HEX_TEXT) {
        *body += "  [";
        text_of(data, len, body);
        *body += ']';
    }
    std::vector<std::string_view> named;
    labels_below(node.labels, len * 8, &named);
    for (size_t bit = 0; bit < len * 8; ++bit) {
        if (!(data[bit / 8] & (0x80 >> (bit % 8)))) continue;
        std::string_view label = named[bit];
        if (!label.empty() && !(flags & OUT_ENUM_NUMBERS)) {
            *body += label;
            *body += '(';
            append_number(bit, body);
            *body += ") ";
        } else {
            append_number(bit, body);
            *body += ' ';
        }
    }
    return "BITS: ";
}

const char* octets(const octet_string& value, const info_node* node, uint32_t flags,
                   std::string* body) {
    const uint8_t* data = value.data;
    size_t len = data ? value.len : 0;
    if (node && node->syntax == "BITS") return bits(data, len, *node, flags, body);
    size_t from = body->size();
    if (node && !node->hint.empty() && format_octets(node->hint, data, len, body)) {
        units(node, flags, body);
        return "STRING: ";
    }
    body->resize(from);
    if (len == 0) {
        *body += "\"\"";
        return "";
    }
    bool text = !(flags & OUT_HEX) && ((flags & OUT_ASCII) || printable_text(data, len));
    if (text) {
        *body += '"';
        if (flags & OUT_ASCII) {
            text_of(data, len, body);
        } else {
            // A quote or backslash inside the text is escaped, so that the line reads back.
            const auto* text_bytes = reinterpret_cast<const char*>(data);
            size_t done = 0;
            for (size_t i = 0; i < len; ++i) {
                if (data[i] != '"' && data[i] != '\\') continue;
                body->append(text_bytes + done, i - done);
                *body += '\\';
                done = i;
            }
            body->append(text_bytes + done, len - done);
        }
        *body += '"';
        return "STRING: ";
    }
    // Without the type, the bytes are quoted as a string would be.
    if (quick(flags)) *body += '"';
    hex_bytes(data, len, true, body);
    if (quick(flags)) *body += '"';
    if (flags & OUT_HEX_TEXT) {
        *body += " [";
        text_of(data, len, body);
        *body += ']';
    }
    return "Hex-STRING: ";
}

const char* ticks(uint32_t value, uint32_t flags, std::string* body) {
    if (flags & OUT_TICKS_NUMBER) {
        append_number(value, body);
        return "";
    }
    uint32_t centi = value % 100;
    uint32_t seconds = value / 100;
    uint32_t days = seconds / 86400;
    uint32_t hours = seconds / 3600 % 24;
    uint32_t minutes = seconds / 60 % 60;
    seconds %= 60;
    char text[64];
    if (quick(flags)) {
        std::snprintf(text, sizeof text, "%u:%u:%02u:%02u.%02u", days, hours, minutes, seconds, centi);
        *body += text;
        return "";
    }
    *body += '(';
    append_number(value, body);
    *body += ") ";
    if (days == 1) {
        *body += "1 day, ";
    } else if (days > 1) {
        append_number(days, body);
        *body += " days, ";
    }
    std::snprintf(text, sizeof text, "%u:%02u:%02u.%02u", hours, minutes, seconds, centi);
    *body += text;
    return "Timeticks: ";
}

// An Opaque that wraps a float or a double (the Net-SNMP extension), else its bytes.
const char* opaque(const octet_string& value, std::string* body) {
    const uint8_t* d = value.data;
    size_t len = d ? value.len : 0;
    char text[64];
    if (len == 7 && d[0] == 0x9f && d[1] == 0x78 && d[2] == 4) {
        uint32_t bits = static_cast<uint32_t>(d[3]) << 24 | static_cast<uint32_t>(d[4]) << 16 |
                        static_cast<uint32_t>(d[5]) << 8 | d[6];
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(f));
        *body += text;
        return "Opaque: Float: ";
    }
    if (len == 11 && d[0] == 0x9f && d[1] == 0x79 && d[2] == 8) {
        uint64_t bits = 0;
        for (size_t i = 3; i < 11; ++i) bits = bits << 8 | d[i];
        double f = 0;
        std::memcpy(&f, &bits, sizeof f);
        std::snprintf(text, sizeof text, "%f", f);
        *body += text;
        return "Opaque: Double: ";
    }
    hex_bytes(d, len, true, body);
    return "OPAQUE: ";
}

template <class T>
const char* counted(const char* type, T value, const info_node* node, uint32_t flags,
                    std::string* body) {
    append_number(value, body);
    units(node, flags, body);
    return type;
}

const char* word(const char* text, std::string* body) {
    *body += text;
    return "";
}

// The value of the variable name, whose deepest node is node (null: none).
const char* value_at(const var_value& value, uint32_t flags, const info_table* info,
                     const info_node* node, std::string* body) {
    if (node && node->kind != node_kind::scalar && node->kind != node_kind::column) node = nullptr;
    switch (value.type) {
    case VT_INTEGER: return integer(value.integer, node, flags, body);
    case VT_STRING: return octets(value.string, node, flags, body);
    case VT_OBJID:
        append_name(value.oid, flags & ~OUT_BARE_INDEX, info, body);
        return "OID: ";
    case VT_NULL: return word("NULL", body);
    case VT_IPADDR: {
        uint32_t address = 0;
        std::memcpy(&address, value.ipaddr, sizeof address);
        *body += net::inet_ntoa(address);
        return "IpAddress: ";
    }
    case VT_COUNTER: return counted("Counter32: ", value.unsigned32, node, flags, body);
    case VT_GAUGE: return counted("Gauge32: ", value.unsigned32, node, flags, body);
    case VT_TIMETICKS: return ticks(value.unsigned32, flags, body);
    case VT_OPAQUE: return opaque(value.string, body);
    case VT_COUNTER64: return counted("Counter64: ", value.unsigned64, node, flags, body);
    case VT_NO_SUCH_OBJECT: return word("No Such Object available on this agent at this OID", body);
    case VT_NO_SUCH_INSTANCE: return word("No Such Instance currently exists at this OID", body);
    case VT_END_OF_MIB_VIEW:
        return word("No more variables left in this MIB View (It is past the end of the MIB tree)", body);
    default: return word("Wrong Type (should be unknown)", body);
    }
}

const char* value_of(const objid& name, const var_value& value, uint32_t flags,
                     const info_table* info, std::string* body) {
    size_t matched = 0;
    const info_node* node = info ? info->deepest(name.subid, arcs_in(name), &matched) : nullptr;
    return value_at(value, flags, info, node, body);
}

}  // namespace

std::string format_value(const objid& name, const var_value& value, uint32_t flags,
                         const info_table* info) {
    std::string body;
    const char* type = value_of(name, value, flags, info, &body);
    if (!quick(flags)) body.insert(0, type);
    return body;
}

void append_binding(const var_bind& bind, uint32_t flags, const info_table* info, std::string* line) {
    // The name's node serves both the name and the value: one lookup a line.
    size_t matched = 0;
    const info_node* node =
        info ? info->deepest(bind.name.subid, arcs_in(bind.name), &matched) : nullptr;
    if (!(flags & OUT_VALUE_ONLY)) {
        append_name_at(bind.name, flags, info, node, matched, line);
        *line += flags & OUT_QUICK ? " " : " = ";
    }
    size_t at = line->size();
    const char* type = value_at(bind.value, flags, info, node, line);
    // The type is known once the value is written; it goes in before it.
    if (!quick(flags)) line->insert(at, type);
}

std::string format_binding(const var_bind& bind, uint32_t flags, const info_table* info) {
    std::string line;
    line.reserve(160);
    append_binding(bind, flags, info, &line);
    return line;
}

}  // namespace display
