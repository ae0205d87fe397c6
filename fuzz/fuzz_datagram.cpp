// Feeds arbitrary datagrams through snmpheader and snmpparse as a receiver does: one record
// reused across datagrams, its strings released after each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "snmp/snmp.h"

namespace {

pdu record;  // reused like a long-running receiver's

bool oid_in_bounds(const objid& o) {
    return o.count >= 0 && o.count <= OBJID_MAX;
}

// What a caller may rely on after a successful decode.
bool record_sound(int16_t kind) {
    if (record.vars.count < 0 || record.vars.count > VARS_MAX) return false;
    if (kind == PDU_TRAP && !oid_in_bounds(record.enterprise)) return false;
    for (int i = 0; i < record.vars.count; ++i) {
        const var_bind& b = record.vars.binds[i];
        if (!oid_in_bounds(b.name)) return false;
        if (b.value.type < VT_INTEGER || b.value.type > VT_OPAQUE) return false;
        if (b.value.type == VT_OBJID && !oid_in_bounds(b.value.oid)) return false;
        const octet_string& s = b.value.string;
        bool is_string = b.value.type == VT_STRING || b.value.type == VT_OPAQUE;
        if (is_string && (s.data == nullptr || s.data[s.len] != 0)) return false;
    }
    return true;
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
        if (kind > 0 && !record_sound(kind)) std::abort();
    }
    pdu_release(&record);
    return 0;
}
