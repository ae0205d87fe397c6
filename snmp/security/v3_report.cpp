// v3_report_error: what an agent's Report PDU says went wrong, by its counter's name.
#include "snmp/snmperr.h"
#include "snmp/security/v3sec.h"

namespace {

struct report_entry {
    uint32_t arcs[10];
    int16_t count;  // arcs that must match (the instance .0 is not looked at)
    int16_t error;
};

// usmStats (1.3.6.1.6.3.15.1.1), snmpMPDStats (1.3.6.1.6.3.11.2.1) and the context
// counters of the target MIB (1.3.6.1.6.3.12.1).
constexpr report_entry reports[] = {
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 1}, 10, USM_ERR_UNSUPPORTED_LEVEL},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 2}, 10, USM_ERR_TIME_WINDOW},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 3}, 10, USM_ERR_UNKNOWN_USER},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 4}, 10, USM_ERR_UNKNOWN_ENGINE},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 5}, 10, USM_ERR_WRONG_DIGEST},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 6}, 10, USM_ERR_DECRYPTION},
    {{1, 3, 6, 1, 6, 3, 12, 1, 4}, 9, USM_ERR_UNKNOWN_CONTEXT},
    {{1, 3, 6, 1, 6, 3, 12, 1, 5}, 9, USM_ERR_UNKNOWN_CONTEXT},
};

bool starts_with(const objid& name, const report_entry& e) {
    if (name.count < e.count) return false;
    for (int16_t i = 0; i < e.count; ++i)
        if (name.subid[i] != e.arcs[i]) return false;
    return true;
}

}  // namespace

int16_t v3_report_error(const var_bind* binds, int32_t count) {
    if (binds == nullptr || count < 1) return USM_ERR_REPORT;
    const objid& name = binds[0].name;
    for (const report_entry& e : reports)
        if (starts_with(name, e)) return e.error;
    return USM_ERR_REPORT;
}
