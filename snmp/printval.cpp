// Value printer: the text of one variable's value, in a fixed format per SNMP type.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "net/socket.h"
#include "snmp/printval.h"

namespace {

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
    for (uint16_t i = 0; i < s.len; ++i) std::fprintf(stream, "%x ", s.data[i]);
}

// Sub-identifiers are unsigned 32-bit numbers and are shown as such.
void print_objid(const objid& id, FILE* stream) {
    int count = id.count;
    if (count < 0) count = 0;
    if (count > OBJID_MAX) count = OBJID_MAX;
    for (int i = 0; i < count; ++i) std::fprintf(stream, "%" PRIu32 " ", id.subid[i]);
}

void print_address(const uint8_t (&octets)[4], FILE* stream) {
    uint32_t address = 0;
    std::memcpy(&address, octets, sizeof address);  // memory order is message order
    std::fprintf(stream, "%s", net::inet_ntoa(address));
}

}  // namespace

int print_value(const var_value* value, FILE* stream) {
    if (value == nullptr) {
        std::fputs("no value", stream);
        return 0;
    }
    switch (value->type) {
    case VT_INTEGER:
        std::fprintf(stream, "0x%" PRIx32 "   %" PRId32, static_cast<uint32_t>(value->integer),
                     value->integer);
        break;
    case VT_STRING: print_string(value->string, stream); break;
    case VT_OBJID: print_objid(value->oid, stream); break;
    case VT_NULL: std::fputs("NULL", stream); break;
    case VT_IPADDR: print_address(value->ipaddr, stream); break;
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS:
        std::fprintf(stream, "0x%" PRIx32 "   %" PRIu32, value->unsigned32, value->unsigned32);
        break;
    case VT_OPAQUE: std::fputs("unprintable (opaque)", stream); break;
    case VT_COUNTER64:
        std::fprintf(stream, "0x%" PRIx64 "   %" PRIu64, value->unsigned64, value->unsigned64);
        break;
    // The exceptions stand in the value's place.
    case VT_NO_SUCH_OBJECT: std::fputs("noSuchObject", stream); break;
    case VT_NO_SUCH_INSTANCE: std::fputs("noSuchInstance", stream); break;
    case VT_END_OF_MIB_VIEW: std::fputs("endOfMibView", stream); break;
    default: std::fputs("unknown value type", stream); break;
    }
    return 0;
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
