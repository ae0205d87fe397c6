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
#include "snmp/print/stream_room.h"

namespace {

// Room for "0x", a 64-bit number in hexadecimal, three blanks and it in decimal.
constexpr size_t NUMBER_ROOM = 2 + 16 + 3 + 20;
// A composed text's first room: enough for a number, an address or a short name.
constexpr size_t FIRST_ROOM = 128;

// What a stream's text is gathered in before it is written: a binding line mostly fits.
constexpr size_t LINE_ROOM = 512;

// Where the text goes: the stream, in pieces of up to a line's room written whole (one
// stdio call a line rather than one a number), or (without a stream) a buffer that grows
// as needed, so that no text is ever cut, or one of fixed room the caller knows to be
// enough (the stream's own; it never grows).
struct text_out {
    FILE* stream;
    char* buf;
    size_t len;
    size_t room;
    bool failed;  // the buffer could not grow: the text is lost
    bool fixed;   // buf is not text_out's to grow
    size_t held;  // of line, not yet written to the stream
    char line[LINE_ROOM];

    text_out(FILE* to, char* first, size_t first_room, bool fixed_room = false)
        : stream(to), buf(first), len(0), room(first_room), failed(false), fixed(fixed_room),
          held(0) {}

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
            if (fixed) {
                failed = true;
                return;
            }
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
    // Where up to n characters can be formatted in the buffer in place (then taken with
    // took), or null: a stream, or a buffer without the room.
    char* room_for(size_t n) {
        return stream == nullptr && !failed && n < room - len ? buf + len : nullptr;
    }
    void took(const char* end) { len = static_cast<size_t>(end - buf); }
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
    char own[NUMBER_ROOM];
    char* in_place = out.room_for(NUMBER_ROOM);
    char* text = in_place != nullptr ? in_place : own;
    char* end = text + NUMBER_ROOM;
    text[0] = '0';
    text[1] = 'x';
    char* at = put_number(text + 2, end, bits, 16);
    at[0] = at[1] = at[2] = ' ';
    at = put_number(at + 3, end, value, 10);
    if (in_place != nullptr) {
        out.took(at);
        return;
    }
    out.put(text, static_cast<size_t>(at - text));
}

// The number in base, followed by a blank.
template <class T>
void print_spaced(T value, int base, text_out& out) {
    char own[NUMBER_ROOM];
    char* in_place = out.room_for(NUMBER_ROOM);
    char* text = in_place != nullptr ? in_place : own;
    char* at = put_number(text, text + NUMBER_ROOM - 1, value, base);
    *at++ = ' ';
    if (in_place != nullptr) {
        out.took(at);
        return;
    }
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

// The octets' texts from first to end gathered at to; returns the end of what was written
// (the word copy may write one byte past it).
char* put_hex_octets(const uint8_t* first, const uint8_t* end, char* to) {
    for (; first != end; ++first) {
        std::memcpy(to, hex_octets.text[*first], sizeof hex_octets.text[0]);
        to += hex_octets.len[*first];
    }
    return to;
}

// Each octet in hexadecimal (no leading zero) and a blank: in place when the buffer has
// the room for the longest (a walk prints many such strings), else a piece at a time (a
// string may hold thousands of octets).
void print_hex_octets(const octet_string& s, text_out& out) {
    const uint8_t* at = s.data;
    const uint8_t* end = s.data + s.len;
    if (char* in_place = out.room_for(3 * size_t{s.len} + 1)) {
        out.took(put_hex_octets(at, end, in_place));
        return;
    }
    constexpr size_t octets_a_piece = 64;
    char piece[octets_a_piece * 3 + 1];
    while (at != end) {
        const uint8_t* stop =
            static_cast<size_t>(end - at) > octets_a_piece ? at + octets_a_piece : end;
        char* used = put_hex_octets(at, stop, piece);
        out.put(piece, static_cast<size_t>(used - piece));
        at = stop;
    }
}

// All or nothing: one unprintable byte sends the whole string to hexadecimal.
void print_string(const octet_string& s, text_out& out) {
    if (s.data == nullptr || s.len == 0) return;
    bool text = true;
    for (uint16_t i = 0; i < s.len && text; ++i) text = printable(s.data[i]);
    if (text) {
        out.put(reinterpret_cast<const char*>(s.data), s.len);
        return;
    }
    print_hex_octets(s, out);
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

namespace {

// The most characters print gives a value: each octet of a string as two digits and a
// blank, each sub-identifier as ten digits and a blank, a number and its hexadecimal, or
// one of the fixed texts (an address among them).
size_t value_text_bound(const var_value* value) {
    constexpr size_t FIXED_TEXT_MAX = 32;
    if (value == nullptr) return FIXED_TEXT_MAX;
    switch (value->type) {
    case VT_STRING: return value->string.data == nullptr ? 0 : 3 * size_t{value->string.len};
    case VT_OBJID: {
        int count = value->oid.count < 0 ? 0 : value->oid.count;
        return 11 * static_cast<size_t>(count > OBJID_MAX ? OBJID_MAX : count);
    }
    case VT_INTEGER:
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS:
    case VT_COUNTER64: return NUMBER_ROOM;
    default: return FIXED_TEXT_MAX;
    }
}

// The line formatted in place in the stream's buffer when it has room for the longest
// text the line can be; false when it has not (nothing written).
bool put_line_in_place(const char* shown, size_t shown_len, const var_value* value,
                       FILE* stream) {
    size_t bound = shown_len + 1 + value_text_bound(value) + 1;
    char* at = stream_room(stream, bound + 1);
    if (at == nullptr) return false;
    std::memcpy(at, shown, shown_len);
    at[shown_len] = '\t';
    text_out out(nullptr, at + shown_len + 1, bound - shown_len, true);
    print(value, out);
    if (out.failed) return false;  // the bound is wrong: nothing is taken
    char* end = out.buf + out.len;
    *end++ = '\n';
    stream_taken(stream, end);
    return true;
}

}  // namespace

void print_binding_line(const char* name, size_t len, const var_value* value, FILE* stream) {
    const char* shown = shown_name(name, len);
    size_t shown_len = strnlen(shown, len - static_cast<size_t>(shown - name));
    if (put_line_in_place(shown, shown_len, value, stream)) return;
    text_out out(stream, nullptr, 0);
    put_name_column(name, len, out);
    print(value, out);
    out.put("\n", 1);
    out.flush();
}

// The whole text's room taken at once: growing by doubling would allocate and copy a
// long string's hexadecimal many times over. The extra room is what the in-place
// formatting of a number asks for at the text's end.
char* value_text(const var_value* value) {
    size_t needed = value_text_bound(value) + NUMBER_ROOM + 2;
    size_t first = needed > FIRST_ROOM ? needed : FIRST_ROOM;
    text_out out(nullptr, static_cast<char*>(std::malloc(first)), first);
    if (out.buf == nullptr) return nullptr;
    print(value, out);
    if (out.failed) {
        std::free(out.buf);
        return nullptr;
    }
    out.buf[out.len] = '\0';
    return out.buf;
}
