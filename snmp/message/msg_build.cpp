// snmpbuild: encodes a PDU backwards so that it ends at the buffer's last octet.
#include <initializer_list>
#include "snmp/codec/asn.h"

namespace {

// The request form, last element first: the id, two integers (error status and index,
// or GetBulk's non-repeaters and max-repetitions) and the bindings.
struct request_fields {
    int32_t req_id;
    int32_t second;
    int32_t third;
    const var_bind* binds;
    size_t count;
    bool too_many;  // a record whose count no list can have
};

uint8_t* put_request(int16_t& count, uint8_t* pos, int16_t& space, const request_fields& record,
                     value_syntax syntax) {
    if (record.too_many) return asn_put_fail(count, ASN_ERR_TOO_MANY_VARS);
    int16_t c = 0;
    pos = asn_put_binds(c, pos, space, record.binds, record.count, syntax);
    if (!asn_put_added(count, c, pos)) return nullptr;
    for (const int32_t* field : {&record.third, &record.second, &record.req_id}) {
        c = 0;
        pos = asn_put_int(c, pos, space, field);
        if (!asn_put_added(count, c, pos)) return nullptr;
    }
    return pos;
}

// The trap form, last element first.
uint8_t* put_trap(int16_t& count, uint8_t* pos, int16_t& space, const pdu& record) {
    int16_t c = 0;
    pos = asn_put_varlist(c, pos, space, &record.vars);
    if (!asn_put_added(count, c, pos)) return nullptr;
    c = 0;
    pos = asn_put_unsigned(c, pos, space, &record.time_stamp, ASN_TIMETICKS);
    if (!asn_put_added(count, c, pos)) return nullptr;
    for (const int32_t* field : {&record.specific_trap, &record.generic_trap}) {
        c = 0;
        pos = asn_put_int(c, pos, space, field);
        if (!asn_put_added(count, c, pos)) return nullptr;
    }
    c = 0;
    pos = asn_put_ipaddr(c, pos, space, record.agent_addr);
    if (!asn_put_added(count, c, pos)) return nullptr;
    c = 0;
    pos = asn_put_objid(c, pos, space, &record.enterprise);
    if (!asn_put_added(count, c, pos)) return nullptr;
    return pos;
}

bool v1_kind(int16_t kind) {
    return kind >= PDU_GET && kind <= PDU_TRAP;
}

// Version 2 has no Trap of version 1's form; its other PDUs all have the request form.
bool v2_kind(int16_t kind) {
    return kind >= PDU_GET && kind <= PDU_REPORT && kind != PDU_TRAP;
}

int16_t build(int16_t kind, const pdu* record, const request_fields& fields, uint8_t* buf,
              int16_t size, value_syntax syntax) {
    if (buf == nullptr) return ASN_ERR_NO_OUTPUT;
    if (size < 0) return ASN_ERR_NEG_OUTPUT;
    bool known = syntax == value_syntax::v1 ? v1_kind(kind) : v2_kind(kind);
    if (!known) return ASN_ERR_UNKNOWN_TYPE;

    int16_t space = size;
    int16_t count = 0;
    uint8_t* pos = buf + size;  // the PDU's last octet goes to buf[size - 1]
    pos = kind == PDU_TRAP ? put_trap(count, pos, space, *record)
                           : put_request(count, pos, space, fields, syntax);
    if (pos == nullptr) return count;
    // On failure the header stores its error code in count.
    asn_put_header(count, pos, space, static_cast<uint8_t>(ASN_PDU_BASE + kind - 1));
    return count;
}

int16_t build_record(int16_t kind, const pdu* record, uint8_t* buf, int16_t size,
                     value_syntax syntax) {
    if (record == nullptr) return ASN_ERR_NO_INPUT;
    const bool too_many = record->vars.count < 0 || record->vars.count > VARS_MAX;
    request_fields fields{record->req_id,     record->error_status,
                          record->error_index, record->vars.binds,
                          too_many ? 0 : static_cast<size_t>(record->vars.count), too_many};
    return build(kind, record, fields, buf, size, syntax);
}

}  // namespace

int16_t snmpbuild(int16_t kind, const pdu* record, uint8_t* buf, int16_t size) {
    return build_record(kind, record, buf, size, value_syntax::v1);
}

int16_t snmpbuild_v2(int16_t kind, const pdu* record, uint8_t* buf, int16_t size) {
    return build_record(kind, record, buf, size, value_syntax::v2);
}

int16_t snmpbuild_request(const snmp_request* request, bool v2_values, uint8_t* buf, int16_t size) {
    if (request == nullptr || (request->binds == nullptr && request->count > 0))
        return ASN_ERR_NO_INPUT;
    // Only GetBulk has counts of its own; every other request goes out with no error.
    bool bulk = request->kind == PDU_GETBULK;
    request_fields fields{request->req_id, bulk ? request->non_repeaters : 0,
                          bulk ? request->max_repetitions : 0, request->binds, request->count,
                          false};
    // The trap form is not a request: refused as a kind of no version here.
    if (request->kind == PDU_TRAP) return ASN_ERR_UNKNOWN_TYPE;
    return build(request->kind, nullptr, fields, buf, size,
                 v2_values ? value_syntax::v2 : value_syntax::v1);
}
