// The value of a binding from Net-SNMP's type letters.
#include <cstdlib>
#include <cstring>
#include "cli/set_value.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

namespace {

// Highest bit number a BITS value may name: its octets stay within a short string.
constexpr long bits_max = 8 * 256 - 1;
// The largest magnitude of an INTEGER the codec writes.
constexpr long long integer_max = 0x7FFFFFFE;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A decimal number within [low, high]: optional '-' (when low is negative), digits only.
bool read_decimal(const char* text, long long low, long long high, long long* value) {
    const char* p = text;
    bool negative = low < 0 && *p == '-';
    if (negative) p++;
    if (!is_digit(*p)) return false;
    long long v = 0;
    for (; *p != '\0'; p++) {
        if (!is_digit(*p)) return false;
        v = v * 10 + (*p - '0');
        if (v > high + 1) return false;  // far enough out of range; no overflow
    }
    if (negative) v = -v;
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

int refused(const char* variable, const char* text, const char* what, FILE* err) {
    std::fprintf(err, "variable %s: value %s is not %s\n", variable, text, what);
    return 1;
}

// The next blank- (or comma-) separated word of *p as a number within [0, high].
bool next_word(const char** p, long long high, long long* value, bool commas) {
    while (is_blank(**p) || (commas && **p == ',')) ++*p;
    char word[24];
    std::size_t n = 0;
    while (**p != '\0' && !is_blank(**p) && !(commas && **p == ',')) {
        if (n + 1 >= sizeof word) return false;
        word[n++] = *(*p)++;
    }
    word[n] = '\0';
    return read_decimal(word, 0, high, value);
}

bool only_blanks(const char* p, bool commas) {
    while (is_blank(*p) || (commas && *p == ',')) p++;
    return *p == '\0';
}

// Storage for a string value of len octets and its zero octet.
uint8_t* string_room(var_value* value, std::size_t len) {
    auto* data = static_cast<uint8_t*>(std::calloc(len + 1, 1));
    value->type = VT_STRING;
    value->string.len = static_cast<uint16_t>(len);
    value->string.data = data;
    return data;
}

int hex_value(const char* variable, const char* text, var_value* value, FILE* err) {
    std::size_t digits = 0;
    for (const char* p = text; *p != '\0'; p++) {
        if (is_blank(*p)) continue;
        if (std::strchr("0123456789abcdefABCDEF", *p) == nullptr)
            return refused(variable, text, "hex octets", err);
        digits++;
    }
    if (digits % 2 != 0) return refused(variable, text, "hex octets (an odd number of digits)", err);
    if (digits / 2 > 0xFFFF) return refused(variable, text, "a string that fits a message", err);
    uint8_t* data = string_room(value, digits / 2);
    if (data == nullptr) return refused(variable, text, "storable (out of memory)", err);
    std::size_t at = 0;
    char pair[3] = {0, 0, 0};
    int filled = 0;
    for (const char* p = text; *p != '\0'; p++) {
        if (is_blank(*p)) continue;
        pair[filled++] = *p;
        if (filled < 2) continue;
        data[at++] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
        filled = 0;
    }
    return 0;
}

// Decimal octets ("10 27 255") or BITS (bit numbers, blanks or commas between them).
int numbers_value(const char* variable, const char* text, bool bits, var_value* value, FILE* err) {
    const char* what = bits ? "bit numbers from 0 to 2047" : "decimal octets from 0 to 255";
    long long high = bits ? bits_max : 255;
    std::size_t count = 0;
    long long top = -1;
    for (const char* p = text; !only_blanks(p, bits); count++) {
        long long v = 0;
        if (!next_word(&p, high, &v, bits)) return refused(variable, text, what, err);
        if (v > top) top = v;
    }
    if (count > 0xFFFF) return refused(variable, text, "a string that fits a message", err);
    std::size_t len = bits ? (top < 0 ? 0 : static_cast<std::size_t>(top / 8 + 1)) : count;
    uint8_t* data = string_room(value, len);
    if (data == nullptr) return refused(variable, text, "storable (out of memory)", err);
    std::size_t at = 0;
    for (const char* p = text; !only_blanks(p, bits);) {
        long long v = 0;
        next_word(&p, high, &v, bits);
        if (bits) {
            data[v / 8] = static_cast<uint8_t>(data[v / 8] | (0x80u >> (v % 8)));
        } else {
            data[at++] = static_cast<uint8_t>(v);
        }
    }
    return 0;
}

// Four dotted decimal parts, each an octet.
int ipaddr_value(const char* variable, const char* text, var_value* value, FILE* err) {
    const char* p = text;
    uint8_t parts[4];
    for (int i = 0; i < 4; i++) {
        char word[4];
        std::size_t n = 0;
        while (is_digit(*p) && n < 3) word[n++] = *p++;
        word[n] = '\0';
        long long v = 0;
        bool dot_ok = i < 3 ? *p == '.' : *p == '\0';
        if (n == 0 || !dot_ok || !read_decimal(word, 0, 255, &v))
            return refused(variable, text, "an IPv4 address (a.b.c.d)", err);
        parts[i] = static_cast<uint8_t>(v);
        if (i < 3) p++;
    }
    value->type = VT_IPADDR;
    std::memcpy(value->ipaddr, parts, sizeof parts);
    return 0;
}

}  // namespace

int set_value_of(const char* variable, const char* letter, const char* text, var_value* value,
                 FILE* err) {
    std::memset(value, 0, sizeof *value);
    if (letter[0] == '\0' || letter[1] != '\0') {
        std::fprintf(err, "variable %s: unknown type %s (use i u t a o s x d n b)\n", variable,
                     letter);
        return 1;
    }
    long long v = 0;
    switch (letter[0]) {
    case 'i':
        // The codec writes integers of at most four octets by their magnitude: the two
        // ends of the 32-bit range do not fit.
        if (!read_decimal(text, -integer_max, integer_max, &v))
            return refused(variable, text, "an integer from -2147483646 to 2147483646", err);
        value->type = VT_INTEGER;
        value->integer = static_cast<int32_t>(v);
        return 0;
    case 'u':
    case 't':
        if (!read_decimal(text, 0, UINT32_MAX, &v))
            return refused(variable, text, "a number from 0 to 4294967295", err);
        value->type = letter[0] == 'u' ? VT_GAUGE : VT_TIMETICKS;
        value->unsigned32 = static_cast<uint32_t>(v);
        return 0;
    case 'a': return ipaddr_value(variable, text, value, err);
    case 'o': {
        value->type = VT_OBJID;
        int16_t rc = cvt_typed_to_num(text, true, &value->oid);
        if (rc >= 0) return 0;
        print_snmp_error(rc, err);
        return refused(variable, text, "an object identifier", err);
    }
    case 's': {
        std::size_t len = std::strlen(text);
        if (len > 0xFFFF) return refused(variable, "given", "a string that fits a message", err);
        value->type = VT_STRING;
        value->string.len = static_cast<uint16_t>(len);
        // The argument itself, with its zero octet.
        value->string.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
        return 0;
    }
    case 'x': return hex_value(variable, text, value, err);
    case 'd': return numbers_value(variable, text, false, value, err);
    case 'b': return numbers_value(variable, text, true, value, err);
    case 'n': value->type = VT_NULL; return 0;
    default:
        std::fprintf(err, "variable %s: unknown type %s (use i u t a o s x d n b)\n", variable,
                     letter);
        return 1;
    }
}
