// The value printer over decoded values: the input is decoded three ways (as a run of
// BER values of version 1 and of version 2, as a PDU, and as raw value records of every
// type code), and each value is printed with print_value and composed with value_text.
// Both texts must be the same and must be the format of the value's type that expected()
// spells out.
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "fuzz/exact_block.h"
#include "snmp/codec/asn.h"
#include "snmp/print/printval.h"
#include "snmp/snmp.h"

namespace {

// The printer's output goes here, a memory stream opened once: room for the longest text
// an input can give (a string of 32767 octets in hexadecimal), written straight through.
char sink_room[1 << 20];
FILE* sink = nullptr;

// The target's own code is left out of the coverage: its branches say nothing of the
// decoders' or the printer's, and tracing them (their comparisons above all) cost more
// than the printing they check.
#define NOT_TRACED __attribute__((no_sanitize("coverage")))

// Values taken from one input by each of the runs below.
constexpr int VALUES_MAX = 64;

// The texts the C library gives one format for each number below 256, made once for the
// run: a formatting call per octet or sub-identifier would cost more than the printing it
// checks.
struct small_texts {
    char text[256][8];
    uint8_t len[256];

    NOT_TRACED void make(const char* fmt) {
        for (unsigned n = 0; n < 256; ++n) {
            int got = std::snprintf(text[n], sizeof text[n], fmt, n);
            if (got <= 0 || static_cast<size_t>(got) >= sizeof text[n]) std::abort();
            len[n] = static_cast<uint8_t>(got);
        }
    }
    NOT_TRACED void append(std::string& out, uint8_t n) const { out.append(text[n], len[n]); }
    // The texts of count octets, written in place: an append per octet would cost more.
    NOT_TRACED void append_each(std::string& out, const uint8_t* octets, size_t count) const {
        size_t at = out.size();
        out.resize(at + count * sizeof text[0]);
        char* to = out.data() + at;
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(to, text[octets[i]], sizeof text[0]);
            to += len[octets[i]];
        }
        out.resize(static_cast<size_t>(to - out.data()));
    }
};
// A string's octets in hexadecimal, and sub-identifiers (most that BER gives are one
// octet's 0 to 127; below 256 signed and unsigned decimal are the same).
small_texts hex_octet;
small_texts small_subid;

// Where a raw record's string is copied, as in a string of its own (a record's datum is at
// most 255 octets, then its zero octet).
exact_block<256> raw_copy;

NOT_TRACED bool printable(uint8_t b) {
    return b >= 0x20 && b <= 0x7E;
}

// Appends the formatted text to out.
void format(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
NOT_TRACED void format(std::string& out, const char* fmt, ...) {
    char buf[64];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    out.append(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// The text the value must have, into out (kept from run to run, so that its storage is
// reused). Sub-identifiers are accepted in signed or in unsigned decimal (objid_signed
// picks one).
NOT_TRACED void expected(const var_value& v, bool objid_signed, std::string& out) {
    out.clear();
    switch (v.type) {
    case VT_INTEGER:
        format(out, "0x%" PRIx32 "   %" PRId32, static_cast<uint32_t>(v.integer), v.integer);
        return;
    case VT_STRING: {
        if (v.string.data == nullptr) return;
        bool text = true;
        for (uint16_t i = 0; i < v.string.len && text; ++i) text = printable(v.string.data[i]);
        if (text) {
            out.assign(reinterpret_cast<const char*>(v.string.data), v.string.len);
            return;
        }
        hex_octet.append_each(out, v.string.data, v.string.len);
        return;
    }
    case VT_OBJID:
        for (int i = 0; i < v.oid.count; ++i) {
            if (v.oid.subid[i] < 256) {
                small_subid.append(out, static_cast<uint8_t>(v.oid.subid[i]));
            } else if (objid_signed) {
                format(out, "%" PRId32 " ", static_cast<int32_t>(v.oid.subid[i]));
            } else {
                format(out, "%" PRIu32 " ", v.oid.subid[i]);
            }
        }
        return;
    case VT_NULL: out = "NULL"; return;
    case VT_IPADDR:
        format(out, "%d.%d.%d.%d", v.ipaddr[0], v.ipaddr[1], v.ipaddr[2], v.ipaddr[3]);
        return;
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS: format(out, "0x%" PRIx32 "   %" PRIu32, v.unsigned32, v.unsigned32); return;
    case VT_OPAQUE: out = "unprintable (opaque)"; return;
    case VT_COUNTER64: format(out, "0x%" PRIx64 "   %" PRIu64, v.unsigned64, v.unsigned64); return;
    case VT_NO_SUCH_OBJECT: out = "noSuchObject"; return;
    case VT_NO_SUCH_INSTANCE: out = "noSuchInstance"; return;
    case VT_END_OF_MIB_VIEW: out = "endOfMibView"; return;
    default: out = "unknown value type"; return;
    }
}

NOT_TRACED bool same_text(const std::string& want, const char* got, size_t len) {
    return want.size() == len && std::memcmp(want.data(), got, len) == 0;
}

NOT_TRACED void check(const var_value* v) {
    static std::string want;
    std::rewind(sink);
    if (print_value(v, sink) != 0) std::abort();
    long end = std::ftell(sink);
    if (std::ferror(sink) != 0 || end < 0 || static_cast<size_t>(end) >= sizeof sink_room - 1) {
        std::abort();
    }
    const char* printed = sink_room;
    auto printed_len = static_cast<size_t>(end);
    sink_room[printed_len] = '\0';

    char* composed = value_text(v);
    if (v == nullptr) {
        // The absent value: "no value" on the stream; value_text may give null.
        if (std::strcmp(printed, "no value") != 0) std::abort();
        if (composed != nullptr && std::strcmp(composed, "no value") != 0) std::abort();
    } else {
        if (composed == nullptr) std::abort();  // memory does not run out here
        if (std::strlen(composed) != printed_len ||
            std::memcmp(printed, composed, printed_len) != 0) {
            std::abort();
        }
        expected(*v, false, want);
        if (!same_text(want, printed, printed_len)) {
            expected(*v, true, want);
            if (!same_text(want, printed, printed_len)) std::abort();
        }
        if (std::memchr(printed, '\n', printed_len) != nullptr) std::abort();
    }
    std::free(composed);
}

// Consecutive BER values from the start of the input, until one does not decode.
NOT_TRACED void decode_values(const uint8_t* data, size_t size, value_syntax syntax) {
    int16_t in_count = static_cast<int16_t>(size > 0x7FFF ? 0x7FFF : size);
    int16_t budget = SNMP_OUTPUT_BUDGET;
    const uint8_t* pos = data;
    for (int n = 0; n < VALUES_MAX && in_count > 0; ++n) {
        var_value value{};
        const uint8_t* next = asn_get_value(in_count, pos, budget, value, syntax);
        if (next != nullptr) check(&value);
        if (value.type == VT_STRING || value.type == VT_OPAQUE) std::free(value.string.data);
        if (next == nullptr) break;
        pos = next;
    }
}

// The input as a PDU: every binding's value.
NOT_TRACED void decode_pdu(const uint8_t* data, size_t size) {
    static pdu record;
    std::memset(&record, 0, sizeof record);
    int16_t len = static_cast<int16_t>(size > 0x7FFF ? 0x7FFF : size);
    int16_t kind = snmpparse(len, data, SNMP_OUTPUT_BUDGET, &record);
    if (kind > 0) {
        for (int i = 0; i < record.vars.count && i < VARS_MAX; ++i) {
            check(&record.vars.binds[i].value);
        }
    }
    record.vars.count = VARS_MAX;  // a failed decode may have left strings in any entry
    pdu_release(&record);
}

// Raw records: a type code (any 16-bit value), then a datum taken from the bytes, kept
// within the record's own rules (a string has its length of octets and a zero octet).
// At most VALUES_MAX records, as the BER run: more only repeat the same checks on other bytes,
// and the printer's call counts would keep rewarding inputs of ever more of them.
NOT_TRACED void raw_values(const uint8_t* data, size_t size) {
    size_t pos = 0;
    for (int n = 0; n < VALUES_MAX && pos + 3 <= size; ++n) {
        var_value v{};
        std::memcpy(&v.type, data + pos, 2);
        size_t len = data[pos + 2];
        pos += 3;
        if (len > size - pos) len = size - pos;
        switch (v.type) {
        case VT_STRING:
        case VT_OPAQUE: {
            uint8_t* own = raw_copy.room(len + 1);
            std::memcpy(own, data + pos, len);
            own[len] = 0;
            v.string = octet_string{static_cast<uint16_t>(len), len > 0 || pos % 2 ? own : nullptr};
            break;
        }
        case VT_OBJID:
            v.oid.count = static_cast<int16_t>(len / 4 > OBJID_MAX ? OBJID_MAX : len / 4);
            std::memcpy(v.oid.subid, data + pos, static_cast<size_t>(v.oid.count) * 4);
            break;
        case VT_COUNTER64: std::memcpy(&v.unsigned64, data + pos, len < 8 ? len : 8); break;
        default: std::memcpy(&v.unsigned32, data + pos, len < 4 ? len : 4); break;
        }
        check(&v);
        pos += len;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sink = ::fmemopen(sink_room, sizeof sink_room, "w");
    if (sink == nullptr) std::abort();
    std::setvbuf(sink, nullptr, _IONBF, 0);
    hex_octet.make("%x ");
    small_subid.make("%u ");
    return 0;
}

extern "C" NOT_TRACED int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(nullptr);
    decode_values(data, size, value_syntax::v1);
    decode_values(data, size, value_syntax::v2);
    decode_pdu(data, size);
    raw_values(data, size);
    return 0;
}
