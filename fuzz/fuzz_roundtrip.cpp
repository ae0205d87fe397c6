// Builds arbitrary PDU records, encodes and wraps them in a 484-octet buffer and, when that
// succeeds, decodes the message back and aborts unless what was encodable comes back equal.
// Half the inputs go through version 2 (snmpbuild_v2, snmpparse_v2: the v2 PDU kinds,
// Counter64 and the exceptions).
#include <fuzzer/FuzzedDataProvider.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "snmp/snmp.h"
#include "snmp/snmperr.h"

namespace {

// Drives the SNMP codec with records drawn from the fuzz bytes and compares the result with a
// model computed here, not by the codec. The entry point picks the version, has make_record fill
// sent, then builds, wraps and hands the message to check_decode. The predicates encodable,
// overflows and expected_oid read sent to say which outcome is legal. The three globals persist
// between inputs, so v2 must be set before make_record runs, and both records are zeroed before
// they are filled.
pdu sent;         // filled from the fuzz bytes
pdu decoded;      // what came back
bool v2 = false;  // this input's codec version

void check(bool ok) {
    if (!ok) std::abort();
}

// Sub-identifiers: mostly small, now and then any 32-bit value.
uint32_t make_subid(FuzzedDataProvider& in) {
    // The ranges vary the encoded width: 127 is the largest value that fits one base-128 group, 1
    // << 20 takes three, and the default reaches five.
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return in.ConsumeIntegralInRange<uint32_t>(0, 2);
    case 1: return in.ConsumeIntegralInRange<uint32_t>(0, 127);
    case 2: return in.ConsumeIntegralInRange<uint32_t>(0, 1u << 20);
    default: return in.ConsumeIntegral<uint32_t>();
    }
}

void make_objid(FuzzedDataProvider& in, objid& o) {
    int count = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 12)
                                 : in.ConsumeIntegralInRange<int>(0, OBJID_MAX + 2);
    for (int i = 0; i < count && i < OBJID_MAX; ++i) o.subid[i] = make_subid(in);
    // The count is stored unclamped, up to two above OBJID_MAX, although only OBJID_MAX entries
    // are filled. Such a record must be refused by the encoder, which encodable later insists on.
    o.count = static_cast<int16_t>(count);
}

// The octets stay in storage and v only points at them, so storage must outlive every use of sent,
// and sent must not go to pdu_release.
void make_value(FuzzedDataProvider& in, var_value& v, std::vector<uint8_t>& storage) {
    v.type =
        in.ConsumeIntegralInRange<int16_t>(VT_INTEGER, v2 ? VT_END_OF_MIB_VIEW + 1 : VT_OPAQUE + 1);
    switch (v.type) {
    case VT_COUNTER64: v.unsigned64 = in.ConsumeIntegral<uint64_t>(); break;
    case VT_INTEGER: v.integer = in.ConsumeIntegral<int32_t>(); break;
    case VT_STRING:
    case VT_OPAQUE:
        // Up to 300 octets: lengths above 127 need the long form, and two strings of 300 cannot
        // both fit in the message buffer.
        storage = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300));
        v.string.len = static_cast<uint16_t>(storage.size());
        // An empty string is also tried with a null pointer; the extra bool is consumed only when
        // storage is empty.
        v.string.data = storage.empty() && in.ConsumeBool() ? nullptr : storage.data();
        break;
    case VT_OBJID: make_objid(in, v.oid); break;
    case VT_IPADDR:
        for (uint8_t& octet : v.ipaddr) octet = in.ConsumeIntegral<uint8_t>();
        break;
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS: v.unsigned32 = in.ConsumeIntegral<uint32_t>(); break;
    default: break;  // NULL, and the unknown code 9
    }
}

// The record as the fuzz bytes describe it.
int16_t make_record(FuzzedDataProvider& in, std::vector<uint8_t> (&storage)[VARS_MAX]) {
    // Without this, fields that the chosen kind does not set would carry over from the previous
    // input, and a run would no longer depend on its own bytes alone.
    std::memset(&sent, 0, sizeof sent);
    auto kind = in.ConsumeIntegralInRange<int16_t>(PDU_GET, v2 ? PDU_REPORT : PDU_TRAP);
    if (v2 && kind == PDU_TRAP) kind = PDU_GETBULK;  // version 2 has no such Trap
    if (kind == PDU_TRAP) {
        make_objid(in, sent.enterprise);
        for (uint8_t& octet : sent.agent_addr) octet = in.ConsumeIntegral<uint8_t>();
        sent.generic_trap = in.ConsumeIntegral<int32_t>();
        sent.specific_trap = in.ConsumeIntegral<int32_t>();
        sent.time_stamp = in.ConsumeIntegral<uint32_t>();
    } else {
        sent.req_id = in.ConsumeIntegral<int32_t>();
        sent.error_status = in.ConsumeIntegral<int32_t>();
        sent.error_index = in.ConsumeIntegral<int32_t>();
    }
    // One more than the record holds is possible; the surplus binding is counted but never
    // written.
    int count = in.ConsumeIntegralInRange<int>(0, VARS_MAX + 1);
    for (int i = 0; i < count && i < VARS_MAX; ++i) {
        make_objid(in, sent.vars.binds[i].name);
        make_value(in, sent.vars.binds[i].value, storage[i]);
    }
    sent.vars.count = static_cast<int16_t>(count);
    return kind;
}

bool known_type(int16_t type) {
    // The known codes form two ranges with a gap between them, and the second range counts only in
    // version 2.
    if (type >= VT_INTEGER && type <= VT_OPAQUE) return true;
    return v2 && type >= VT_COUNTER64 && type <= VT_END_OF_MIB_VIEW;
}

bool encodable_int(int32_t v) {
    // Accepts -2147483646 to 2147483646. Both extremes and -2147483647 count as not encodable, so
    // a build that succeeds with one of them aborts the run.
    return v > -0x7FFFFFFF && v < 0x7FFFFFFF;
}

// Whether an objid's first two arcs fit the one sub-identifier they travel in (fewer
// than two arcs travel as none).
bool arcs_combine(const objid& o) {
    if (o.count < 2) return true;
    if (o.subid[0] < 2) return o.subid[1] < 40;
    return o.subid[0] == 2 && o.subid[1] <= UINT32_MAX - 80;
}

bool encodable_oid(const objid& o) {
    return o.count <= OBJID_MAX && arcs_combine(o);
}

// What an encoded value needs to have been encodable at all.
bool encodable(int16_t kind) {
    if (sent.vars.count > VARS_MAX) return false;
    if (kind == PDU_TRAP) {
        if (!encodable_oid(sent.enterprise)) return false;
        if (!encodable_int(sent.generic_trap) || !encodable_int(sent.specific_trap)) return false;
    } else if (!encodable_int(sent.req_id) || !encodable_int(sent.error_status) ||
               !encodable_int(sent.error_index)) {
        return false;
    }
    for (int i = 0; i < sent.vars.count; ++i) {
        const var_bind& b = sent.vars.binds[i];
        if (!encodable_oid(b.name) || !known_type(b.value.type)) return false;
        if (b.value.type == VT_OBJID && !encodable_oid(b.value.oid)) return false;
        if (b.value.type == VT_INTEGER && !encodable_int(b.value.integer)) return false;
    }
    return true;
}

// An objid as the decoder gives it back (one entry more than a record holds).
struct oid_model {
    int count;
    // The extra entry is for a full objid whose first value splits in two, turning OBJID_MAX
    // sub-identifiers into OBJID_MAX + 1.
    uint32_t subid[OBJID_MAX + 1];
};

// What the encoding loses: fewer than two arcs encode empty (decoding then leaves the zeroed
// destination); an encodable objid of two arcs or more comes back as it went.
oid_model expected_oid(const objid& o) {
    oid_model m{};
    if (o.count < 2) return m;
    for (int i = 0; i < o.count && i < OBJID_MAX; ++i) m.subid[m.count++] = o.subid[i];
    return m;
}

bool too_long(const objid& o) {
    return expected_oid(o).count > OBJID_MAX;
}

// Whether some objid comes back with more sub-identifiers than a record holds.
bool overflows(int16_t kind) {
    if (kind == PDU_TRAP && too_long(sent.enterprise)) return true;
    for (int i = 0; i < sent.vars.count; ++i) {
        const var_bind& b = sent.vars.binds[i];
        if (too_long(b.name)) return true;
        if (b.value.type == VT_OBJID && too_long(b.value.oid)) return true;
    }
    return false;
}

void check_oid(const objid& back, const objid& original) {
    oid_model m = expected_oid(original);
    check(back.count == m.count);
    // Stays within back.subid because check_pdu runs only when overflows is false.
    for (int i = 0; i < m.count; ++i) check(back.subid[i] == m.subid[i]);
}

void check_value(const var_value& back, const var_value& v) {
    check(back.type == v.type);
    switch (v.type) {
    case VT_INTEGER: check(back.integer == v.integer); break;
    case VT_STRING:
    case VT_OPAQUE:
        // An empty string must still decode to a non-null pointer, even if it was sent as null.
        check(back.string.len == v.string.len && back.string.data != nullptr);
        // The length test keeps memcmp away from a null source pointer.
        check(v.string.len == 0 || std::memcmp(back.string.data, v.string.data, v.string.len) == 0);
        check(back.string.data[back.string.len] == 0);
        break;
    case VT_OBJID: check_oid(back.oid, v.oid); break;
    case VT_IPADDR: check(std::memcmp(back.ipaddr, v.ipaddr, 4) == 0); break;
    case VT_NULL:
    case VT_NO_SUCH_OBJECT:
    case VT_NO_SUCH_INSTANCE:
    case VT_END_OF_MIB_VIEW: break;
    case VT_COUNTER64: check(back.unsigned64 == v.unsigned64); break;
    default: check(back.unsigned32 == v.unsigned32); break;
    }
}

void check_pdu(int16_t kind) {
    if (kind == PDU_TRAP) {
        check_oid(decoded.enterprise, sent.enterprise);
        check(std::memcmp(decoded.agent_addr, sent.agent_addr, 4) == 0);
        check(decoded.generic_trap == sent.generic_trap);
        check(decoded.specific_trap == sent.specific_trap);
        check(decoded.time_stamp == sent.time_stamp);
    } else {
        check(decoded.req_id == sent.req_id);
        check(decoded.error_status == sent.error_status);
        check(decoded.error_index == sent.error_index);
    }
    // Compared before the loop, so each index below names a binding that both records have.
    check(decoded.vars.count == sent.vars.count);
    for (int i = 0; i < sent.vars.count; ++i) {
        check_oid(decoded.vars.binds[i].name, sent.vars.binds[i].name);
        check_value(decoded.vars.binds[i].value, sent.vars.binds[i].value);
    }
}

// Decodes the message of length n and compares it with what was sent.
void check_decode(int16_t kind, const uint8_t* msg, int16_t n, int16_t pdu_size,
                  const std::vector<uint8_t>& community, int16_t version) {
    char name[SNMP_COMMUNITY_BUF];
    int16_t in = n, name_len = -1, pdu_len = -1;
    int32_t version_back = -1;
    int16_t offset = snmpheader(&in, msg, name, &name_len, &version_back, &pdu_len);
    if (community.size() > SNMP_COMMUNITY_BUF - 1) {
        check(offset == ASN_ERR_TOO_LONG);
        return;
    }
    // Header and PDU must fill the message exactly, with no octets left over.
    check(offset >= 0 && pdu_len == pdu_size && offset + pdu_len == n);
    check(name_len == static_cast<int16_t>(community.size()));
    size_t shown = std::strlen(name);
    check(shown <= community.size());
    check(shown == 0 || std::memcmp(name, community.data(), shown) == 0);
    // The community may contain zero octets, where strlen stops short while name_len still counts
    // them all. For the octets 'a', 'b', 0, 'c', name_len is 4, shown is 2 and community[2] is 0.
    check(shown == community.size() || community[shown] == 0);
    // Only the low octet of the version survives, read back as signed: 0x01FF returns as -1.
    check(version_back == static_cast<int8_t>(version & 0xFF));

    // An objid sent with fewer than two arcs leaves its destination untouched, so the expected
    // count of 0 depends on this zeroing.
    std::memset(&decoded, 0, sizeof decoded);
    int16_t back = v2 ? snmpparse_v2(pdu_len, msg + offset, SNMP_OUTPUT_BUDGET, &decoded)
                      : snmpparse(pdu_len, msg + offset, SNMP_OUTPUT_BUDGET, &decoded);
    if (overflows(kind)) {
        check(back == ASN_ERR_TOO_LONG);
    } else {
        check(back == kind);
        check_pdu(kind);
    }
    // Reached after a refused decode as well, since strings decoded before the failure may still
    // be held.
    pdu_release(&decoded);
}

bool expected_build_error(int16_t code) {
    return code == ASN_ERR_NO_INPUT || code == ASN_ERR_UNKNOWN_TYPE ||
           code == ASN_ERR_END_OF_INPUT || code == ASN_ERR_TOO_MANY_VARS ||
           code == ASN_ERR_TOO_LONG || code == ASN_ERR_BAD_STRUCTURE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    v2 = in.ConsumeBool();
    // Declared here so that the octets sent points to last through the comparison in check_decode.
    std::vector<uint8_t> storage[VARS_MAX];
    auto community = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 130));
    auto version = in.ConsumeIntegral<int16_t>();
    int16_t kind = make_record(in, storage);

    uint8_t buf[SNMP_MSG_SIZE];
    int16_t pdu_size = v2 ? snmpbuild_v2(kind, &sent, buf, SNMP_MSG_SIZE)
                          : snmpbuild(kind, &sent, buf, SNMP_MSG_SIZE);
    if (pdu_size < 0) {
        check(expected_build_error(pdu_size));
        return 0;
    }
    // Checked in one direction only: a successful build implies an encodable record, but an
    // encodable one may still fail for lack of room.
    check(encodable(kind));
    // An empty vector may return a null data(), so a real address is passed with length 0.
    const uint8_t empty = 0;
    int16_t n =
        snmpwrap(pdu_size, buf, SNMP_MSG_SIZE, community.empty() ? &empty : community.data(),
                 static_cast<int16_t>(community.size()), version);
    // A PDU that fitted on its own can still fail here, because the header and community need room
    // in the same buffer.
    if (n < 0) {
        check(n == ASN_ERR_END_OF_INPUT || n == ASN_ERR_TOO_LONG);
        return 0;
    }
    check(n <= SNMP_MSG_SIZE && buf[0] == 0x30);
    check_decode(kind, buf, n, pdu_size, community, version);
    return 0;
}
