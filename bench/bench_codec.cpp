// Encoding and decoding speed of the SNMP message codec.
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include "snmp/snmp.h"

namespace {

// There is no terminating NUL, so the calls below pass the length 6 themselves.
const uint8_t community[] = {'p', 'u', 'b', 'l', 'i', 'c'};

// Overwrites whatever name o held: count goes back to 0 and then serves as the write index, ending
// as the number of arcs. The list must fit in subid.
void set_oid(objid& o, std::initializer_list<uint32_t> arcs) {
    o.count = 0;
    for (uint32_t a : arcs) o.subid[o.count++] = a;
}

// The 40-octet GetRequest: request id 1, sysDescr.0 with a NULL value.
void bm_build_get_request(benchmark::State& state) {
    auto rec = std::make_unique<pdu>();
    rec->req_id = 1;
    rec->vars.count = 1;
    set_oid(rec->vars.binds[0].name, {1, 3, 6, 1, 2, 1, 1, 1, 0});
    rec->vars.binds[0].value.type = VT_NULL;
    uint8_t buf[SNMP_MSG_SIZE];
    for (auto _ : state) {
        int16_t n = snmpbuild(PDU_GET, rec.get(), buf, SNMP_MSG_SIZE);
        // Wrapping works on the same buffer and takes the length snmpbuild returned, so the 40
        // checked next covers the whole message, header and community included.
        n = snmpwrap(n, buf, SNMP_MSG_SIZE, community, 6, 0);
        if (n != 40) state.SkipWithError("unexpected length");
        // The buffer is not read afterwards; these two calls keep the compiler from dropping the
        // writes being timed.
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(bm_build_get_request);

// A GetResponse of 16 bindings of mixed types, close to the 484-octet limit.
int16_t build_response(uint8_t* buf) {
    static uint8_t text[] = "eth0: Intel Corporation 82540EM Gigabit Ethernet Controller, rev 3";
    auto rec = std::make_unique<pdu>();
    rec->req_id = 0x2F3A;
    for (uint32_t i = 0; i < VARS_MAX; ++i) {
        var_bind& b = rec->vars.binds[i];
        set_oid(b.name, {1, 3, 6, 1, 2, 1, 2, 2, 1, i + 1, 3});
        var_value& v = b.value;
        // The remainder serves directly as the type code, except that 3 is replaced: bindings 3
        // and 11 become VT_OPAQUE.
        v.type = static_cast<int16_t>(i % 8 == 3 ? VT_OPAQUE : i % 8);
        switch (v.type) {
        case VT_INTEGER: v.integer = 1500; break;
        // Lengths 56 and 8 take only the front of the 66-character text, so its terminator is not
        // encoded.
        case VT_STRING: v.string = {56, text}; break;
        case VT_OPAQUE: v.string = {8, text}; break;
        case VT_OBJID: set_oid(v.oid, {1, 3, 6, 1, 4, 1, 8072, 3, 2, 10}); break;
        case VT_IPADDR:
            v.ipaddr[0] = 10;
            v.ipaddr[3] = 1;
            break;
        // Values from 4000000000 down to 3999999985, all above the signed 32-bit range.
        default: v.unsigned32 = 4000000000u - i; break;
        }
    }
    rec->vars.count = VARS_MAX;
    int16_t n = snmpbuild(PDU_RESPONSE, rec.get(), buf, SNMP_MSG_SIZE);
    return n < 0 ? n : snmpwrap(n, buf, SNMP_MSG_SIZE, community, 6, 0);
}

void bm_decode_response(benchmark::State& state) {
    uint8_t msg[SNMP_MSG_SIZE];
    int16_t size = build_response(msg);
    if (size < 0) {
        state.SkipWithError("could not build the response");
        return;
    }
    auto rec = std::make_unique<pdu>();
    char name[SNMP_COMMUNITY_BUF];
    for (auto _ : state) {
        // snmpheader gets the address of in, so it is set from size again on each pass.
        int16_t in = size, name_len, pdu_len;
        int32_t version;
        int16_t offset = snmpheader(&in, msg, name, &name_len, &version, &pdu_len);
        int16_t kind = snmpparse(pdu_len, msg + offset, SNMP_OUTPUT_BUDGET, rec.get());
        if (kind != PDU_RESPONSE || rec->vars.count != VARS_MAX) state.SkipWithError("decode");
        benchmark::DoNotOptimize(rec.get());
        // The next pass parses into the same record, so releasing it belongs to the loop and to
        // the measured time.
        pdu_release(rec.get());
    }
    state.counters["octets"] = size;
}
BENCHMARK(bm_decode_response);

}  // namespace

BENCHMARK_MAIN();
