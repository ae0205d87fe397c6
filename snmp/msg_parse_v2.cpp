// snmpparse_bulk and snmpparse_v2: decode a version 2 PDU. Every one of them has the
// request form; the bindings go into the holder's storage, as many as it has room for.
#include <initializer_list>
#include "snmp/asn.h"

namespace {

// The kind of a version 2 PDU tag, or 0: version 1's Trap has no place in version 2.
int16_t v2_kind(uint8_t tag) {
    if (tag < ASN_PDU_BASE || tag > ASN_PDU_BASE + PDU_REPORT - 1) return 0;
    auto kind = static_cast<int16_t>(tag - ASN_PDU_BASE + 1);
    return kind == PDU_TRAP ? 0 : kind;
}

}  // namespace

int16_t snmpparse_bulk(int16_t pdu_len, const uint8_t* pos, int16_t budget, bulk_pdu* record) {
    if (pdu_len < 0) return ASN_ERR_NEG_INPUT;
    if (pos == nullptr) return ASN_ERR_NO_INPUT;
    if (budget < 0) return ASN_ERR_NEG_OUTPUT;
    if (record == nullptr) return ASN_ERR_NO_OUTPUT;
    record->count = 0;
    if (pdu_len == 0) return ASN_ERR_END_OF_INPUT;

    uint8_t tag = *pos;
    int16_t kind = v2_kind(tag);
    if (kind == 0) return ASN_ERR_UNKNOWN_TYPE;

    int16_t in = pdu_len;
    uint16_t declared = 0;  // the PDU length passed in bounds the contents instead
    pos = asn_get_header(in, pos, tag, declared);
    if (pos == nullptr) return in;
    for (int32_t* field : {&record->req_id, &record->error_status, &record->error_index}) {
        pos = asn_get_int(in, pos, budget, *field, ASN_INTEGER);
        if (pos == nullptr) return in;
    }
    int32_t capacity = record->capacity < 0 || record->binds == nullptr ? 0 : record->capacity;
    pos = asn_get_binds(in, pos, budget, record->binds, capacity, record->count, value_syntax::v2);
    return pos == nullptr ? in : kind;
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
