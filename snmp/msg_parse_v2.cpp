// snmpparse_bulk and snmpparse_v2: decode a version 2 PDU. Every one of them has the
// request form; the bindings go into the holder's storage, as many as it has room for.
//
// A bulk reply may fill a whole datagram, more than the primitives' 16-bit counts reach:
// the counts are kept in 32 bits here, and each element is decoded within a window of
// them (no element of a datagram comes near 32767 octets but a string that long, which is
// refused like one that runs past the input).
#include <initializer_list>
#include "snmp/asn.h"

namespace {

int16_t window(int32_t count) {
    if (count < 0) return -1;
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

// The kind of a version 2 PDU tag, or 0: version 1's Trap has no place in version 2.
int16_t v2_kind(uint8_t tag) {
    if (tag < ASN_PDU_BASE || tag > ASN_PDU_BASE + PDU_REPORT - 1) return 0;
    auto kind = static_cast<int16_t>(tag - ASN_PDU_BASE + 1);
    return kind == PDU_TRAP ? 0 : kind;
}

// The 32-bit counts of a decode, and the window the next element is decoded in.
struct wide_count {
    int32_t in;
    int32_t budget;
    int16_t in16;
    int16_t budget16;

    void open() {
        in16 = window(in);
        budget16 = window(budget);
    }
    // After an element from from to to: takes what it consumed off the counts.
    void close(const uint8_t* from, const uint8_t* to, int16_t budget_before) {
        in -= static_cast<int32_t>(to - from);
        budget -= budget_before - budget16;
    }
};

// One element through a 16-bit decoder; null with the error code in c.in on failure.
template <typename Get>
const uint8_t* windowed(wide_count& c, const uint8_t* pos, Get get) {
    c.open();
    int16_t before = c.budget16;
    const uint8_t* next = get(c.in16, pos, c.budget16);
    if (next == nullptr) {
        c.in = c.in16;
        return nullptr;
    }
    c.close(pos, next, before);
    return next;
}

// The variable list, binding by binding, as asn_get_binds reads it.
const uint8_t* get_binds(wide_count& c, const uint8_t* pos, bulk_pdu& record, int32_t capacity) {
    uint16_t declared = 0;
    pos = windowed(c, pos, [&](int16_t& in, const uint8_t* p, int16_t&) {
        return asn_get_header(in, p, ASN_SEQUENCE, declared);
    });
    if (pos == nullptr) return nullptr;
    int32_t left = declared;
    while (left != 0) {
        if (record.count >= capacity) {
            c.in = ASN_ERR_TOO_MANY_VARS;
            return nullptr;
        }
        var_bind& bind = record.binds[record.count];
        const uint8_t* next = windowed(c, pos, [&](int16_t& in, const uint8_t* p, int16_t& b) {
            return asn_get_varbind(in, p, b, bind, value_syntax::v2);
        });
        if (next == nullptr) return nullptr;
        ++record.count;
        left -= static_cast<int32_t>(next - pos);
        pos = next;
    }
    return pos;
}

}  // namespace

int16_t snmpparse_bulk(int32_t pdu_len, const uint8_t* pos, int32_t budget, bulk_pdu* record) {
    if (int16_t bad = asn_check_decode(pdu_len, pos, budget, record)) return bad;
    record->count = 0;
    if (pdu_len == 0) return ASN_ERR_END_OF_INPUT;

    uint8_t tag = *pos;
    int16_t kind = v2_kind(tag);
    if (kind == 0) return ASN_ERR_UNKNOWN_TYPE;

    wide_count c{pdu_len, budget, 0, 0};
    uint16_t declared = 0;  // the PDU length passed in bounds the contents instead
    pos = windowed(c, pos, [&](int16_t& in, const uint8_t* p, int16_t&) {
        return asn_get_header(in, p, tag, declared);
    });
    if (pos == nullptr) return static_cast<int16_t>(c.in);
    for (int32_t* field : {&record->req_id, &record->error_status, &record->error_index}) {
        pos = windowed(c, pos, [&](int16_t& in, const uint8_t* p, int16_t& b) {
            return asn_get_int(in, p, b, *field, ASN_INTEGER);
        });
        if (pos == nullptr) return static_cast<int16_t>(c.in);
    }
    int32_t capacity = record->capacity < 0 || record->binds == nullptr ? 0 : record->capacity;
    pos = get_binds(c, pos, *record, capacity);
    return pos == nullptr ? static_cast<int16_t>(c.in) : kind;
}

int16_t snmpparse_v2(int16_t pdu_len, const uint8_t* pos, int16_t budget, pdu* record) {
    if (record == nullptr) return snmpparse_bulk(pdu_len, pos, budget, nullptr);
    bulk_pdu view{record->req_id, record->error_status, record->error_index, 0,
                  VARS_MAX,       record->vars.binds};
    int16_t kind = snmpparse_bulk(pdu_len, pos, budget, &view);
    record->req_id = view.req_id;
    record->error_status = view.error_status;
    record->error_index = view.error_index;
    record->vars.count = static_cast<int16_t>(view.count);
    return kind;
}
