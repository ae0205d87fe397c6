// pdu_release and reply_release give back the string storage that decoding left in a
// record; reply_over and reply_into let the sixteen-binding record be decoded into.
#include <cstdlib>
#include "snmp/snmp.h"

void binds_release(var_bind* binds, size_t count) {
    if (binds == nullptr) return;
    for (size_t i = 0; i < count; ++i) {
        var_value& value = binds[i].value;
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
    if (count > VARS_MAX) count = VARS_MAX;
    binds_release(record->vars.binds, static_cast<size_t>(count));
}

void reply_release(reply_pdu* record) {
    if (record == nullptr) return;
    binds_release(record->binds,
                  record->count < record->capacity ? record->count : record->capacity);
}

reply_pdu reply_over(pdu* record) {
    return reply_pdu{record->req_id, record->error_status, record->error_index, 0,
                     VARS_MAX,       record->vars.binds};
}

void reply_into(const reply_pdu& reply, pdu* record) {
    record->req_id = reply.req_id;
    record->error_status = reply.error_status;
    record->error_index = reply.error_index;
    size_t count = reply.count > VARS_MAX ? VARS_MAX : reply.count;
    record->vars.count = static_cast<int16_t>(count);
}
