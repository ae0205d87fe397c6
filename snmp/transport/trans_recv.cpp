// snmprecv: wait for a datagram, check its header, decode it, and match it against the
// awaited request id; also the agent side's wait for a request (id 0). Managers' requests
// go through snmp_exchange (session_exchange.cpp) instead.
#include <cstddef>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

// One call of the specified receive: the caller's places for what it hands back.
struct recv_call {
    int32_t version;  // the only message version accepted
    uint8_t* sender;
    int32_t* req_id;
    char* community;  // the caller's buffer, or null
    int16_t community_size;
    int16_t* community_len;  // never null here
    pdu* record;
    int16_t budget;
};

// Hands the reply community to the caller's buffer only when it fits with its NUL.
void give_community(recv_call& call) {
    if (call.community == nullptr) return;
    size_t len = strnlen(g_recv_area.community, SNMP_COMMUNITY_BUF - 1);
    if (*call.community_len < 0 || *call.community_len + 1 > call.community_size) return;
    if (static_cast<int32_t>(len) + 1 > call.community_size) return;
    std::memcpy(call.community, g_recv_area.community, len + 1);
}

// Frees what decoding left in the scratch record and clears it for the next message.
void drop_decoded() {
    pdu& d = g_recv_area.decoded;
    d.vars.count = VARS_MAX;  // it was cleared before decoding: walk every entry
    pdu_release(&d);
    std::memset(&d, 0, sizeof d);
}

// The part of the scratch record that a successful decode wrote: the fields before the
// bindings and the bindings in use. The record is all zeros between messages (every
// message ends in drop_decoded or give_decoded), so the rest is still zero.
size_t decoded_bytes(const pdu& d) {
    int count = d.vars.count < 0 ? 0 : (d.vars.count > VARS_MAX ? VARS_MAX : d.vars.count);
    return offsetof(pdu, vars) + offsetof(var_list, binds) +
           sizeof(var_bind) * static_cast<size_t>(count);
}

// Hands the decoded message to the caller (who then owns its strings): the fields and the
// bindings in use, as the decoder would have written them into the caller's record; the
// bindings past the count are not touched. The scratch record is all zeros again
// afterwards.
void give_decoded(recv_call& call) {
    size_t used = decoded_bytes(g_recv_area.decoded);
    std::memcpy(call.record, &g_recv_area.decoded, used);
    std::memset(&g_recv_area.decoded, 0, used);
}

// The kinds a message of the version may carry.
bool known_kind(int32_t version, int16_t kind) {
    if (version == SNMP_VERSION_1) return kind >= PDU_GET && kind <= PDU_TRAP;
    return kind >= PDU_GET && kind <= PDU_REPORT && kind != PDU_TRAP;
}

// Requests that an agent answers, recorded while the wait takes any id.
bool is_request(int16_t kind) {
    return kind == PDU_GET || kind == PDU_GETNEXT || kind == PDU_SET || kind == PDU_GETBULK ||
           kind == PDU_INFORM;
}

// Traps end a wait whatever id it awaits.
bool is_trap(int16_t kind) {
    return kind == PDU_TRAP || kind == PDU_V2TRAP;
}

// Decodes the PDU into the scratch record; returns the kind or an error code.
int16_t decode(const recv_call& call, int32_t pdu_len, int32_t offset) {
    const uint8_t* at = g_recv_area.datagram + offset;
    pdu* scratch = &g_recv_area.decoded;
    // The datagram is within 16-bit counts (take_datagram).
    auto len16 = static_cast<int16_t>(pdu_len);
    return call.version == SNMP_VERSION_1 ? snmpparse(len16, at, call.budget, scratch)
                                          : snmpparse_v2(len16, at, call.budget, scratch);
}

// Decides on a message whose PDU starts at offset; see the caller for the order. The
// scratch record is all zeros here (see decoded_bytes).
int16_t handle_pdu(recv_call& call, int32_t pdu_len, int32_t offset) {
    int16_t kind = decode(call, pdu_len, offset);
    const int32_t id = g_recv_area.decoded.req_id;
    if (!known_kind(call.version, kind)) {
        drop_decoded();
        return 0;
    }
    const int32_t awaited = *call.req_id;
    if (is_request(kind) && awaited == 0) {
        int16_t rc = req_table_add(id, &g_recv_area.from, sizeof(net::sockaddr_in));
        if (rc < 0) {
            drop_decoded();
            return rc;
        }
    }
    if (!is_trap(kind) && id != awaited && awaited != 0) {
        drop_decoded();
        return 0;
    }
    // A version 1 Trap carries no id.
    if (kind != PDU_TRAP && awaited == 0) *call.req_id = id;
    give_decoded(call);
    return kind;
}

// Decides on one datagram read; see the caller for the order.
int16_t take_datagram(void* ctx, const uint8_t* msg, int32_t got) {
    recv_call& call = *static_cast<recv_call*>(ctx);
    if (got >= 0) {
        // A reply must come from where the request went (the receive loop checks that);
        // a wait for a reply before any request went out takes nothing.
        if (*call.req_id != 0 && !g_trans.have_last_dest) return 0;
        // Anything else decodes within 16-bit counts.
        if (got > TRANS_DECODE_MAX) return 0;
        if (call.sender != nullptr) std::memcpy(call.sender, &g_recv_area.from.sin_addr, 4);
    }
    // A failed read or an empty datagram goes in as it is: the header check refuses it.
    std::memset(g_recv_area.community, 0, sizeof g_recv_area.community);
    int32_t version = 0;
    int32_t pdu_len = 0;
    int32_t offset =
        snmpheader_wide(got, msg, g_recv_area.community, call.community_len, &version, &pdu_len);
    if (offset < 0) return static_cast<int16_t>(offset);
    give_community(call);
    if (version != call.version) return 0;
    offset = auth_incoming(g_recv_area.community, call.community_len, g_recv_area.datagram,
                           static_cast<int16_t>(pdu_len), static_cast<int16_t>(offset));
    if (offset < 0) return 0;
    return handle_pdu(call, pdu_len, offset);
}

// The wait itself: opens the socket for the receiving side when there is none, then
// waits until a message is handed over or the time-out is reached.
int16_t receive(recv_call& call, const char* service, int32_t timeout) {
    if (g_trans.sock < 0) {
        if (*call.req_id != 0) return COM_ERR_NO_SOCKET;
        if (service == nullptr) return COM_ERR_UNKNOWN_SERVICE;
        int16_t rc = trans_open(service);
        if (rc < 0) return rc;
    }
    // A reply comes only from where the request went; a wait for any id takes anyone's.
    bool reply = *call.req_id != 0 && g_trans.have_last_dest;
    return trans_await(trans_source{reply ? &g_trans.last_dest : nullptr, nullptr}, timeout,
                       take_datagram, &call);
}

}  // namespace

int16_t snmprecv(uint8_t* sender, const char* service, int32_t* req_id, char* community,
                 int16_t community_size, int16_t* community_len, pdu* record, int16_t budget,
                 int32_t timeout) {
    return snmprecv_version(SNMP_VERSION_1, sender, service, req_id, community, community_size,
                            community_len, record, budget, timeout);
}

int16_t snmprecv_version(int32_t version, uint8_t* sender, const char* service, int32_t* req_id,
                         char* community, int16_t community_size, int16_t* community_len,
                         pdu* record, int16_t budget, int32_t timeout) {
    if (record == nullptr) return COM_ERR_NO_RECV_BUFFER;
    if (req_id == nullptr) return COM_ERR_NO_REQ_ID;
    if (version != SNMP_VERSION_1 && version != SNMP_VERSION_2C) return COM_ERR_BAD_VERSION;
    int16_t own_len = 0;
    recv_call call{version,   sender,         req_id,
                   community, community_size, community_len != nullptr ? community_len : &own_len,
                   record,    budget};
    return receive(call, service, timeout);
}
