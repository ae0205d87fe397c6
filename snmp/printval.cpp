// Value printer: the text of one variable's value, in a fixed format per SNMP type.
// Numbers are formatted here (std::to_chars gives what printf's %x, %d and %u give)
// and written in one piece: a walk prints thousands of them.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "net/socket.h"
#include "snmp/names.h"
#include "snmp/printval.h"

namespace {

// Room for "0x", a 64-bit number in hexadecimal, three blanks and it in decimal.
constexpr size_t NUMBER_ROOM = 2 + 16 + 3 + 20;

template <class T>
char* put_number(char* at, char* end, T value, int base) {
    return std::to_chars(at, end, value, base).ptr;
}

// "0x<hex>   <decimal>": the hexadecimal of the value's bits, then the value itself.
template <class Bits, class Value>
void print_hex_and_decimal(Bits bits, Value value, FILE* stream) {
    char text[NUMBER_ROOM];
    char* end = text + sizeof text;
    text[0] = '0';
    text[1] = 'x';
    char* at = put_number(text + 2, end, bits, 16);
    at[0] = at[1] = at[2] = ' ';
    at = put_number(at + 3, end, value, 10);
    std::fwrite(text, 1, static_cast<size_t>(at - text), stream);
}

// The number in base, followed by a blank.
template <class T>
void print_spaced(T value, int base, FILE* stream) {
    char text[NUMBER_ROOM];
    char* at = put_number(text, text + sizeof text - 1, value, base);
    *at++ = ' ';
    std::fwrite(text, 1, static_cast<size_t>(at - text), stream);
}

bool printable(uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// All or nothing: one unprintable byte sends the whole string to hexadecimal.
void print_string(const octet_string& s, FILE* stream) {
    if (s.data == nullptr || s.len == 0) return;
    bool text = true;
    for (uint16_t i = 0; i < s.len && text; ++i) text = printable(s.data[i]);
    if (text) {
        std::fwrite(s.data, 1, s.len, stream);
        return;
    }
    for (uint16_t i = 0; i < s.len; ++i) print_spaced(static_cast<unsigned>(s.data[i]), 16, stream);
}

// Sub-identifiers are unsigned 32-bit numbers and are shown as such.
void print_objid(const objid& id, FILE* stream) {
    int count = id.count;
    if (count < 0) count = 0;
    if (count > OBJID_MAX) count = OBJID_MAX;
    for (int i = 0; i < count; ++i) print_spaced(id.subid[i], 10, stream);
}

void print_address(const uint8_t (&octets)[4], FILE* stream) {
    uint32_t address = 0;
    std::memcpy(&address, octets, sizeof address);  // memory order is message order
    std::fputs(net::inet_ntoa(address), stream);
}

}  // namespace

int print_value(const var_value* value, FILE* stream) {
    if (value == nullptr) {
        std::fputs("no value", stream);
        return 0;
    }
    switch (value->type) {
    case VT_INTEGER:
        print_hex_and_decimal(static_cast<uint32_t>(value->integer), value->integer, stream);
        break;
    case VT_STRING: print_string(value->string, stream); break;
    case VT_OBJID: print_objid(value->oid, stream); break;
    case VT_NULL: std::fputs("NULL", stream); break;
    case VT_IPADDR: print_address(value->ipaddr, stream); break;
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS: print_hex_and_decimal(value->unsigned32, value->unsigned32, stream); break;
    case VT_OPAQUE: std::fputs("unprintable (opaque)", stream); break;
    case VT_COUNTER64: print_hex_and_decimal(value->unsigned64, value->unsigned64, stream); break;
    // The exceptions stand in the value's place.
    case VT_NO_SUCH_OBJECT: std::fputs("noSuchObject", stream); break;
    case VT_NO_SUCH_INSTANCE: std::fputs("noSuchInstance", stream); break;
    case VT_END_OF_MIB_VIEW: std::fputs("endOfMibView", stream); break;
    default: std::fputs("unknown value type", stream); break;
    }
    return 0;
}

void print_name_column(const char* name, size_t len, FILE* stream) {
    const char* shown = shown_name(name, len);
    std::fwrite(shown, 1, strnlen(shown, len - static_cast<size_t>(shown - name)), stream);
    std::fputc('\t', stream);
}

// Composed through a memory stream, which grows as needed: no text is ever cut.
char* value_text(const var_value* value) {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (stream == nullptr) return nullptr;
    print_value(value, stream);
    bool failed = std::ferror(stream) != 0;
    if (std::fclose(stream) != 0) failed = true;
    if (failed) {
        std::free(text);
        return nullptr;
    }
    return text;
}
