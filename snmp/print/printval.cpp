// Value printer: the text of one variable's value, in a fixed format per SNMP type.
// Numbers are formatted here (std::to_chars gives what printf's %x, %d and %u give)
// and written in one piece: a walk prints thousands of them. The same text goes to a
// stream or into a buffer of its own (value_text), which needs no stream.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "net/socket.h"
#include "snmp/names/names.h"
#include "snmp/print/printval.h"

namespace {

// Room for "0x", a 64-bit number in hexadecimal, three blanks and it in decimal.
constexpr size_t NUMBER_ROOM = 2 + 16 + 3 + 20;
// A composed text's first room: enough for a number, an address or a short name.
constexpr size_t FIRST_ROOM = 128;

// What a stream's text is gathered in before it is written: a binding line mostly fits.
constexpr size_t LINE_ROOM = 512;

// Where the text goes: the stream, in pieces of up to a line's room written whole (one
// stdio call a line rather than one a number), or (without a stream) a buffer that grows
// as needed, so that no text is ever cut.
struct text_out {
    FILE* stream;
    char* buf;
    size_t len;
    size_t room;
    bool failed;  // the buffer could not grow: the text is lost
    size_t held;  // of line, not yet written to the stream
    char line[LINE_ROOM];

    text_out(FILE* to, char* first, size_t first_room)
        : stream(to), buf(first), len(0), room(first_room), failed(false), held(0) {}

    void put(const char* text, size_t n) {
        if (stream != nullptr) {
            if (n > LINE_ROOM - held) {
                flush();
                if (n > LINE_ROOM) {
                    std::fwrite(text, 1, n, stream);
                    return;
                }
            }
            std::memcpy(line + held, text, n);
            held += n;
            return;
        }
        if (failed || n == 0) return;
        if (n >= room - len) {
            size_t larger = room * 2 > len + n + 1 ? room * 2 : len + n + 1;
            auto* grown = static_cast<char*>(std::realloc(buf, larger));
            if (grown == nullptr) {
                failed = true;
                return;
            }
            buf = grown;
            room = larger;
        }
        std::memcpy(buf + len, text, n);
        len += n;
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    void flush() {
        if (held != 0) std::fwrite(line, 1, held, stream);
        held = 0;
    }
};

template <class T>
char* put_number(char* at, char* end, T value, int base) {
    return std::to_chars(at, end, value, base).ptr;
}

// "0x<hex>   <decimal>": the hexadecimal of the value's bits, then the value itself.
template <class Bits, class Value>
void print_hex_and_decimal(Bits bits, Value value, text_out& out) {
    char text[NUMBER_ROOM];
    char* end = text + sizeof text;
    text[0] = '0';
    text[1] = 'x';
    char* at = put_number(text + 2, end, bits, 16);
    at[0] = at[1] = at[2] = ' ';
    at = put_number(at + 3, end, value, 10);
    out.put(text, static_cast<size_t>(at - text));
}

// The number in base, followed by a blank.
template <class T>
void print_spaced(T value, int base, text_out& out) {
    char text[NUMBER_ROOM];
    char* at = put_number(text, text + sizeof text - 1, value, base);
    *at++ = ' ';
    out.put(text, static_cast<size_t>(at - text));
}

bool printable(uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// Each octet's text in a string printed in hexadecimal: its digits and a blank, in four
// bytes (copied as one word; the bytes past its length are written over or not counted).
struct hex_octet_texts {
    char text[256][4];
    uint8_t len[256];
    constexpr hex_octet_texts() : text(), len() {
        constexpr char digits[] = "0123456789abcdef";
        for (int b = 0; b < 256; ++b) {
            int n = 0;
            if (b >= 16) text[b][n++] = digits[b >> 4];
            text[b][n++] = digits[b & 15];
            text[b][n++] = ' ';
            len[b] = static_cast<uint8_t>(n);
        }
    }
};
constexpr hex_octet_texts hex_octets;

// All or nothing: one unprintable byte sends the whole string to hexadecimal, gathered
// from the octets' texts a piece at a time (a string may hold thousands of octets).
void print_string(const octet_string& s, text_out& out) {
    if (s.data == nullptr || s.len == 0) return;
    bool text = true;
    for (uint16_t i = 0; i < s.len && text; ++i) text = printable(s.data[i]);
    if (text) {
        out.put(reinterpret_cast<const char*>(s.data), s.len);
        return;
    }
    constexpr size_t octets_a_piece = 64;
    char piece[octets_a_piece * 3 + 1];
    const uint8_t* at = s.data;
    const uint8_t* end = s.data + s.len;
    while (at != end) {
        const uint8_t* stop =
            static_cast<size_t>(end - at) > octets_a_piece ? at + octets_a_piece : end;
        size_t used = 0;
        for (; at != stop; ++at) {
            std::memcpy(piece + used, hex_octets.text[*at], sizeof hex_octets.text[0]);
            used += hex_octets.len[*at];
        }
        out.put(piece, used);
    }
}

// Sub-identifiers are unsigned 32-bit numbers and are shown as such.
void print_objid(const objid& id, text_out& out) {
    int count = id.count;
    if (count < 0) count = 0;
    if (count > OBJID_MAX) count = OBJID_MAX;
    for (int i = 0; i < count; ++i) print_spaced(id.subid[i], 10, out);
}

void print_address(const uint8_t (&octets)[4], text_out& out) {
    uint32_t address = 0;
    std::memcpy(&address, octets, sizeof address);  // memory order is message order
    out.put(net::inet_ntoa(address));
}

void print(const var_value* value, text_out& out) {
    if (value == nullptr) {
        out.put("no value");
        return;
    }
    switch (value->type) {
    case VT_INTEGER:
        print_hex_and_decimal(static_cast<uint32_t>(value->integer), value->integer, out);
        break;
    case VT_STRING: print_string(value->string, out); break;
    case VT_OBJID: print_objid(value->oid, out); break;
    case VT_NULL: out.put("NULL"); break;
    case VT_IPADDR: print_address(value->ipaddr, out); break;
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS: print_hex_and_decimal(value->unsigned32, value->unsigned32, out); break;
    case VT_OPAQUE: out.put("unprintable (opaque)"); break;
    case VT_COUNTER64: print_hex_and_decimal(value->unsigned64, value->unsigned64, out); break;
    // The exceptions stand in the value's place.
    case VT_NO_SUCH_OBJECT: out.put("noSuchObject"); break;
    case VT_NO_SUCH_INSTANCE: out.put("noSuchInstance"); break;
    case VT_END_OF_MIB_VIEW: out.put("endOfMibView"); break;
    default: out.put("unknown value type"); break;
    }
}

}  // namespace

int print_value(const var_value* value, FILE* stream) {
    text_out out(stream, nullptr, 0);
    print(value, out);
    out.flush();
    return 0;
}

namespace {

void put_name_column(const char* name, size_t len, text_out& out) {
    const char* shown = shown_name(name, len);
    out.put(shown, strnlen(shown, len - static_cast<size_t>(shown - name)));
    out.put("\t", 1);
}

}  // namespace

void print_name_column(const char* name, size_t len, FILE* stream) {
    text_out out(stream, nullptr, 0);
    put_name_column(name, len, out);
    out.flush();
}

void print_binding_line(const char* name, size_t len, const var_value* value, FILE* stream) {
    text_out out(stream, nullptr, 0);
    put_name_column(name, len, out);
    print(value, out);
    out.put("\n", 1);
    out.flush();
}

char* value_text(const var_value* value) {
    text_out out(nullptr, static_cast<char*>(std::malloc(FIRST_ROOM)), FIRST_ROOM);
    if (out.buf == nullptr) return nullptr;
    print(value, out);
    if (out.failed) {
        std::free(out.buf);
        return nullptr;
    }
    out.buf[out.len] = '\0';
    return out.buf;
}
