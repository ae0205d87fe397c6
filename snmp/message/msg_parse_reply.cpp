// snmpparse_reply and snmpparse_v2: decode a PDU of the request form into a reply record,
// its bindings into the holder's storage, as many as it has room for.
//
// A reply may fill a whole datagram, more than the primitives' 16-bit counts reach: the
// counts are kept in size_t here and each element is decoded within a 16-bit window of
// them (no element of a datagram comes near 32767 octets but a string that long, which is
// refused like one that runs past the input).
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include "snmp/codec/asn.h"

namespace {

// The kind of a request-form PDU tag of the syntax, or 0 (version 1's Trap, or no PDU).
int16_t request_form_kind(uint8_t tag, value_syntax syntax) {
    if (tag < ASN_PDU_BASE) return 0;
    auto kind = static_cast<int16_t>(tag - ASN_PDU_BASE + 1);
    int16_t last = syntax == value_syntax::v1 ? PDU_SET : PDU_REPORT;
    return kind > last || kind == PDU_TRAP ? 0 : kind;
}

int16_t window(size_t count) {
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

// The input and output left, counted wide; each element is decoded in a window of them.
struct decode_counts {
    size_t in;
    size_t budget;
    int16_t error;

    // Runs one 16-bit decoder step from pos; null (and error set) on failure.
    template <typename Step>
    const uint8_t* step(const uint8_t* pos, Step decode) {
        int16_t in16 = window(in);
        int16_t budget16 = window(budget);
        const int16_t budget_before = budget16;
        const uint8_t* next = decode(in16, pos, budget16);
        if (next == nullptr) {
            error = in16;
            return nullptr;
        }
        in -= static_cast<size_t>(next - pos);
        budget -= static_cast<size_t>(budget_before - budget16);
        return next;
    }
};

// A string value longer than a 16-bit window holds (up to 65,535 octets: a reply over a
// connection, or most of a datagram), counted wide: its tag, its definite length of at
// most two octets, and its contents, within the input and the output budget.
const uint8_t* get_long_string(decode_counts& c, const uint8_t* pos, var_value& value) {
    if (c.in < 2 || (*pos != ASN_OCTET_STRING && *pos != ASN_OPAQUE)) return nullptr;
    const uint8_t tag = *pos;
    const uint8_t first = pos[1];
    size_t header = 2;
    size_t length = first;
    if (first == 0x81 || first == 0x82) {
        header = first == 0x81 ? 3 : 4;
        if (c.in < header) return nullptr;
        length = first == 0x81 ? pos[2] : static_cast<size_t>(pos[2]) << 8 | pos[3];
    } else if (first >= 0x80) {
        return nullptr;
    }
    if (length > c.in - header || length > c.budget) return nullptr;
    auto* storage = static_cast<uint8_t*>(std::malloc(length + 1));
    if (storage == nullptr) return nullptr;
    std::memcpy(storage, pos + header, length);
    storage[length] = 0;
    value.type = tag == ASN_OPAQUE ? VT_OPAQUE : VT_STRING;
    value.string = octet_string{static_cast<uint16_t>(length), storage};
    c.in -= header + length;
    c.budget -= length;
    return pos + header + length;
}

// A binding whose value is too long for the 16-bit primitives: its header and name
// through them, its string value wide.
const uint8_t* get_long_binding(decode_counts& c, const uint8_t* pos, var_bind& bind) {
    uint16_t declared = 0;  // the parts bound the binding themselves, as for the others
    pos = c.step(pos, [&](int16_t& in, const uint8_t* p, int16_t&) {
        return asn_get_header(in, p, ASN_SEQUENCE, declared);
    });
    if (pos != nullptr) {
        pos = c.step(pos, [&](int16_t& in, const uint8_t* p, int16_t& b) {
            return asn_get_objid(in, p, b, bind.name);
        });
    }
    if (pos != nullptr) pos = get_long_string(c, pos, bind.value);
    if (pos == nullptr && c.error == 0) c.error = ASN_ERR_TOO_LONG;
    return pos;
}

// One binding within a window of the counts; a string value too long for the window
// read wide.
const uint8_t* get_windowed_binding(decode_counts& c, const uint8_t* pos, var_bind& bind,
                                    value_syntax syntax) {
    // Only a window cut short of the input can cut a binding short.
    const bool windowed = c.in > INT16_MAX || c.budget > INT16_MAX;
    const decode_counts before = c;
    const uint8_t* next = c.step(pos, [&](int16_t& in, const uint8_t* p, int16_t& b) {
        return asn_get_varbind(in, p, b, bind, syntax);
    });
    if (next == nullptr && windowed && c.error == ASN_ERR_TOO_LONG) {
        c = before;
        next = get_long_binding(c, pos, bind);
    }
    return next;
}

// The variable list, binding by binding, as asn_get_binds reads it.
const uint8_t* get_binds(decode_counts& c, const uint8_t* pos, reply_pdu& record,
                         value_syntax syntax) {
    uint16_t declared = 0;
    pos = c.step(pos, [&](int16_t& in, const uint8_t* p, int16_t&) {
        return asn_get_header(in, p, ASN_SEQUENCE, declared);
    });
    if (pos == nullptr) return nullptr;
    size_t left = declared;
    const size_t capacity = record.binds == nullptr ? 0 : record.capacity;
    // The usual reply: the input within a window and the budget no smaller. No binding
    // takes more budget than input, so neither window can cut one short: one pair of the
    // primitives' counts runs through the whole list, not set up again for each binding.
    const bool one_window = c.in <= INT16_MAX && c.budget >= c.in;
    int16_t in16 = window(c.in);
    int16_t budget16 = window(c.budget);
    const int16_t budget_before = budget16;
    while (left != 0) {
        if (record.count >= capacity) {
            c.error = ASN_ERR_TOO_MANY_VARS;
            return nullptr;
        }
        var_bind& bind = record.binds[record.count];
        const uint8_t* next = nullptr;
        if (one_window) {
            next = asn_get_varbind(in16, pos, budget16, bind, syntax);
            if (next == nullptr) c.error = in16;
        } else {
            next = get_windowed_binding(c, pos, bind, syntax);
        }
        if (next == nullptr) return nullptr;
        ++record.count;
        auto used = static_cast<size_t>(next - pos);
        if (used > left) {
            c.error = ASN_ERR_TOO_LONG;  // a binding past the list's declared end
            return nullptr;
        }
        left -= used;
        pos = next;
    }
    if (one_window) {
        c.in = static_cast<size_t>(in16);
        c.budget -= static_cast<size_t>(budget_before - budget16);
    }
    return pos;
}

}  // namespace

int16_t snmpparse_reply(size_t pdu_len, const uint8_t* pos, size_t budget, bool v2_values,
                        reply_pdu* record) {
    if (pos == nullptr) return ASN_ERR_NO_INPUT;
    if (record == nullptr) return ASN_ERR_NO_OUTPUT;
    record->count = 0;
    if (pdu_len == 0) return ASN_ERR_END_OF_INPUT;

    const value_syntax syntax = v2_values ? value_syntax::v2 : value_syntax::v1;
    uint8_t tag = *pos;
    int16_t kind = request_form_kind(tag, syntax);
    if (kind == 0) return ASN_ERR_UNKNOWN_TYPE;

    decode_counts c{pdu_len, budget, 0};
    uint16_t declared = 0;  // the PDU length passed in bounds the contents instead
    pos = c.step(pos, [&](int16_t& in, const uint8_t* p, int16_t&) {
        return asn_get_header(in, p, tag, declared);
    });
    if (pos == nullptr) return c.error;
    for (int32_t* field : {&record->req_id, &record->error_status, &record->error_index}) {
        pos = c.step(pos, [&](int16_t& in, const uint8_t* p, int16_t& b) {
            return asn_get_int(in, p, b, *field, ASN_INTEGER);
        });
        if (pos == nullptr) return c.error;
    }
    pos = get_binds(c, pos, *record, syntax);
    return pos == nullptr ? c.error : kind;
}

int16_t snmpparse_v2(int16_t pdu_len, const uint8_t* pos, int16_t budget, pdu* record) {
    if (int16_t bad = asn_check_decode(pdu_len, pos, budget, record)) return bad;
    reply_pdu view = reply_over(record);
    int16_t kind = snmpparse_reply(static_cast<size_t>(pdu_len), pos, static_cast<size_t>(budget),
                                   true, &view);
    reply_into(view, record);
    return kind;
}
