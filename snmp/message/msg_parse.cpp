// snmpparse: decodes a received PDU into a record.
#include <initializer_list>
#include "snmp/codec/asn.h"

namespace {

const uint8_t* get_request(int16_t& in, const uint8_t* pos, int16_t& budget, pdu& record) {
    for (int32_t* field : {&record.req_id, &record.error_status, &record.error_index}) {
        pos = asn_get_int(in, pos, budget, *field, ASN_INTEGER);
        if (pos == nullptr) return nullptr;
    }
    return asn_get_varlist(in, pos, budget, record.vars);
}

const uint8_t* get_trap(int16_t& in, const uint8_t* pos, int16_t& budget, pdu& record) {
    pos = asn_get_objid(in, pos, budget, record.enterprise);
    if (pos == nullptr) return nullptr;
    pos = asn_get_ipaddr(in, pos, budget, record.agent_addr);
    if (pos == nullptr) return nullptr;
    for (int32_t* field : {&record.generic_trap, &record.specific_trap}) {
        pos = asn_get_int(in, pos, budget, *field, ASN_INTEGER);
        if (pos == nullptr) return nullptr;
    }
    int32_t ticks = 0;
    pos = asn_get_int(in, pos, budget, ticks, ASN_TIMETICKS);
    if (pos == nullptr) return nullptr;
    record.time_stamp = static_cast<uint32_t>(ticks);
    return asn_get_varlist(in, pos, budget, record.vars);
}

}  // namespace

int16_t snmpparse(int16_t pdu_len, const uint8_t* pos, int16_t budget, pdu* record) {
    if (int16_t bad = asn_check_decode(pdu_len, pos, budget, record)) return bad;
    if (pdu_len == 0) return ASN_ERR_END_OF_INPUT;

    uint8_t tag = *pos;
    if (tag < ASN_PDU_BASE || tag > ASN_PDU_BASE + PDU_TRAP - 1) return ASN_ERR_UNKNOWN_TYPE;
    auto kind = static_cast<int16_t>(tag - ASN_PDU_BASE + 1);

    int16_t in = pdu_len;
    uint16_t declared = 0;  // the PDU length passed in bounds the contents instead
    pos = asn_get_header(in, pos, tag, declared);
    if (pos == nullptr) return in;
    pos = kind == PDU_TRAP ? get_trap(in, pos, budget, *record)
                           : get_request(in, pos, budget, *record);
    return pos == nullptr ? in : kind;
}
