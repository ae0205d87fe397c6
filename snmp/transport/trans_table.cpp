// Request table: who sent the requests this process answers as an agent.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

bool slot_used(int i) {
    return (g_trans.in_use & (1u << i)) != 0;
}

int find_slot(int32_t req_id) {
    for (int i = 0; i < REQ_TABLE_SLOTS; ++i) {
        if (slot_used(i) && g_trans.slots[i].req_id == req_id) return i;
    }
    return -1;
}

}  // namespace

int16_t req_table_add(int32_t req_id, const net::sockaddr_in* peer, int16_t /*length*/) {
    for (int i = 0; i < REQ_TABLE_SLOTS; ++i) {
        if (slot_used(i)) continue;
        req_slot& slot = g_trans.slots[i];
        g_trans.in_use = static_cast<uint8_t>(g_trans.in_use | (1u << i));
        slot.req_id = req_id;
        std::memset(&slot.peer, 0, sizeof slot.peer);
        if (peer != nullptr) {
            slot.peer.sin_family = peer->sin_family;
            slot.peer.sin_port = peer->sin_port;
            slot.peer.sin_addr = peer->sin_addr;
        }
        return SNMP_OK;
    }
    return TBL_ERR_OVERFLOW;
}

const net::sockaddr_in* req_table_find(int32_t req_id) {
    int i = find_slot(req_id);
    return i < 0 ? nullptr : &g_trans.slots[i].peer;
}

int16_t req_table_remove(int32_t req_id) {
    int i = find_slot(req_id);
    if (i < 0) return TBL_ERR_NOT_FOUND;
    g_trans.in_use = static_cast<uint8_t>(g_trans.in_use & ~(1u << i));
    return SNMP_OK;
}
