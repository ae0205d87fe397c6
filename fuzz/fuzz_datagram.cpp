// Feeds arbitrary datagrams through snmpheader and the PDU decoders as a receiver does:
// snmpparse (version 1), snmpparse_v2 and snmpparse_reply (version 2c, the latter with room
// for many bindings); records reused across datagrams, their strings released after each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "snmp/snmp.h"

namespace {

pdu record;  // reused like a long-running receiver's
constexpr size_t BULK_ROOM = 300;
var_bind bulk_binds[BULK_ROOM];
reply_pdu bulk;

bool oid_in_bounds(const objid& o) {
    return o.count >= 0 && o.count <= OBJID_MAX;
}

bool type_known(int16_t type, bool v2) {
    if (type >= VT_INTEGER && type <= VT_OPAQUE) return true;
    return v2 && type >= VT_COUNTER64 && type <= VT_END_OF_MIB_VIEW;
}

// What a caller may rely on in the bindings of a successful decode.
bool binds_sound(const var_bind* binds, size_t count, bool v2) {
    for (size_t i = 0; i < count; ++i) {
        const var_bind& b = binds[i];
        if (!oid_in_bounds(b.name)) return false;
        if (!type_known(b.value.type, v2)) return false;
        if (b.value.type == VT_OBJID && !oid_in_bounds(b.value.oid)) return false;
        const octet_string& s = b.value.string;
        bool is_string = b.value.type == VT_STRING || b.value.type == VT_OPAQUE;
        if (is_string && (s.data == nullptr || s.data[s.len] != 0)) return false;
    }
    return true;
}

bool record_sound(int16_t kind, bool v2) {
    if (record.vars.count < 0 || record.vars.count > VARS_MAX) return false;
    if (kind == PDU_TRAP && !oid_in_bounds(record.enterprise)) return false;
    return binds_sound(record.vars.binds, static_cast<size_t>(record.vars.count), v2);
}

bool v2_kind(int16_t kind) {
    return kind >= PDU_GET && kind <= PDU_REPORT && kind != PDU_TRAP;
}

// The PDU through both version 2 decoders.
void parse_v2(const uint8_t* pos, int16_t pdu_len) {
    int16_t kind = snmpparse_v2(pdu_len, pos, SNMP_OUTPUT_BUDGET, &record);
    if (kind >= 0 && (!v2_kind(kind) || !record_sound(kind, true))) std::abort();
    pdu_release(&record);
    bulk = reply_pdu{0, 0, 0, 0, BULK_ROOM, bulk_binds};
    kind = snmpparse_reply(static_cast<size_t>(pdu_len), pos, SNMP_DATAGRAM_MAX, true, &bulk);
    if (bulk.count > BULK_ROOM) std::abort();
    if (kind >= 0 && (!v2_kind(kind) || !binds_sound(bulk_binds, bulk.count, true))) std::abort();
    reply_release(&bulk);
}

// The whole input as a bulk reply would be taken: the wide header (32-bit counts) and
// snmpparse_reply, whatever the input's length up to a datagram's.
void parse_wide(const uint8_t* msg, size_t size) {
    if (size > static_cast<size_t>(SNMP_DATAGRAM_MAX)) return;
    char community[SNMP_COMMUNITY_BUF];
    int16_t community_len = 0;
    int32_t version = 0, pdu_len = 0;
    int32_t offset = snmpheader_wide(static_cast<int32_t>(size), msg, community, &community_len,
                                     &version, &pdu_len);
    if (offset < 0) return;
    if (pdu_len < 0 || offset + pdu_len > static_cast<int32_t>(size)) std::abort();
    bulk = reply_pdu{0, 0, 0, 0, BULK_ROOM, bulk_binds};
    int16_t kind =
        snmpparse_reply(static_cast<size_t>(pdu_len), msg + offset, SNMP_DATAGRAM_MAX, true, &bulk);
    if (bulk.count > BULK_ROOM) std::abort();
    if (kind >= 0 && (!v2_kind(kind) || !binds_sound(bulk_binds, bulk.count, true))) std::abort();
    reply_release(&bulk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // libFuzzer hands over exactly size octets on the heap: any read past them is reported.
    const uint8_t* msg = data;
    int16_t in = size > INT16_MAX ? INT16_MAX : static_cast<int16_t>(size);
    char community[SNMP_COMMUNITY_BUF];
    int16_t community_len = 0, pdu_len = 0;
    int32_t version = 0;
    int16_t offset = snmpheader(&in, msg, community, &community_len, &version, &pdu_len);
    if (offset >= 0) {
        if (offset + pdu_len > static_cast<int>(size) || pdu_len < 0) std::abort();
        if (std::strlen(community) > static_cast<size_t>(community_len)) std::abort();
        int16_t kind = snmpparse(pdu_len, msg + offset, SNMP_OUTPUT_BUDGET, &record);
        if (kind > PDU_TRAP || kind == 0) std::abort();
        if (kind > 0 && !record_sound(kind, false)) std::abort();
        pdu_release(&record);
        parse_v2(msg + offset, pdu_len);
    }
    pdu_release(&record);
    parse_wide(data, size);
    return 0;
}
