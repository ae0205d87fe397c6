// pdu_release and bulk_release: give back the string storage that decoding left in a record.
#include <cstdlib>
#include "snmp/snmp.h"

// Frees the strings held by string and opaque bindings; both record functions clamp their counts,
// then pass the bindings here, and nulled pointers keep a repeated call from freeing twice.
void binds_release(var_bind* binds, int32_t count) {
    if (binds == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        var_value& value = binds[i].value;
        // The type decides first: under other types the union's bytes are no pointer to free.
        if (value.type != VT_STRING && value.type != VT_OPAQUE) continue;
        std::free(value.string.data);
        value.string.data = nullptr;
        value.string.len = 0;
    }
}

void pdu_release(pdu* record) {
    if (record == nullptr) return;
    int count = record->vars.count;
    if (count < 0) count = 0;
    // A count of 20 becomes 16, the size of binds.
    if (count > VARS_MAX) count = VARS_MAX;
    binds_release(record->vars.binds, count);
}

void bulk_release(bulk_pdu* record) {
    if (record == nullptr) return;
    int32_t count = record->count;
    if (count < 0) count = 0;
    if (count > record->capacity) count = record->capacity;
    binds_release(record->binds, count);
}
