// pdu_release: gives back the string storage that decoding left in a record.
#include <cstdlib>
#include "snmp/snmp.h"

void pdu_release(pdu* record) {
    if (record == nullptr) return;
    int count = record->vars.count;
    if (count < 0) count = 0;
    if (count > VARS_MAX) count = VARS_MAX;
    for (int i = 0; i < count; ++i) {
        var_value& value = record->vars.binds[i].value;
        if (value.type != VT_STRING && value.type != VT_OPAQUE) continue;
        std::free(value.string.data);
        value.string.data = nullptr;
        value.string.len = 0;
    }
}
