// snmprecv: wait for a datagram, check its sender and header, decode it, and match it
// against the awaited request id.
#include <cstddef>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/snmptrans.h"
#include "snmp/trans_internal.h"

namespace {

// What became of one datagram.
enum class verdict { skip, done };

struct recv_call {
    int32_t version;  // the only message version accepted
    bulk_pdu* bulk;   // decode into this record of the caller's, else into record
    uint8_t* sender;
    int32_t* req_id;
    char* community;  // the caller's buffer, or null
    int16_t community_size;
    int16_t* community_len;  // never null here
    pdu* record;
    int32_t budget;  // within 16 bits but for a bulk record
    int16_t result;
};

// A reply to a request must come from where the request went; the agent side
// (awaited id 0) takes requests from anyone.
bool sender_accepted(int32_t awaited, const net::sockaddr_in& from) {
    if (awaited == 0) return true;
    if (!g_trans.have_last_dest) return false;
    return from.sin_addr == g_trans.last_dest.sin_addr &&
           from.sin_port == g_trans.last_dest.sin_port;
}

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

// Decodes the PDU into the caller's bulk record or the scratch record; returns the kind
// or an error code, and the message's id.
int16_t decode(recv_call& call, int32_t pdu_len, int32_t offset, int32_t* id) {
    const uint8_t* at = g_recv_area.datagram + offset;
    int16_t kind;
    if (call.bulk != nullptr) {
        kind = snmpparse_bulk(pdu_len, at, call.budget, call.bulk);
        *id = call.bulk->req_id;
    } else {
        pdu* scratch = &g_recv_area.decoded;
        // Only a bulk call takes a datagram beyond 16-bit counts (handle_datagram).
        auto len16 = static_cast<int16_t>(pdu_len);
        auto budget16 = static_cast<int16_t>(call.budget);
        kind = call.version == SNMP_VERSION_1 ? snmpparse(len16, at, budget16, scratch)
                                              : snmpparse_v2(len16, at, budget16, scratch);
        *id = scratch->req_id;
    }
    return kind;
}

// Forgets a decoded message that is not handed over.
void drop(recv_call& call) {
    if (call.bulk == nullptr) {
        drop_decoded();
        return;
    }
    bulk_release(call.bulk);
    call.bulk->count = 0;
}

// Decides on a message whose PDU starts at offset; see the caller for the order. The
// scratch record is all zeros here (see decoded_bytes).
verdict handle_pdu(recv_call& call, int32_t pdu_len, int32_t offset) {
    int32_t id = 0;
    int16_t kind = decode(call, pdu_len, offset, &id);
    if (!known_kind(call.version, kind)) {
        drop(call);
        return verdict::skip;
    }
    const int32_t awaited = *call.req_id;
    if (is_request(kind) && awaited == 0) {
        int16_t rc = req_table_add(id, &g_recv_area.from, sizeof(net::sockaddr_in));
        if (rc < 0) {
            drop(call);
            call.result = rc;
            return verdict::done;
        }
    }
    if (!is_trap(kind) && id != awaited && awaited != 0) {
        drop(call);
        return verdict::skip;
    }
    if (kind == PDU_RESPONSE && awaited != 0 && call.bulk == nullptr &&
        !trans_names_expected(g_recv_area.decoded.vars)) {
        drop(call);
        return verdict::skip;
    }
    // A version 1 Trap carries no id.
    if (kind != PDU_TRAP && awaited == 0) *call.req_id = id;
    if (call.bulk == nullptr) give_decoded(call);
    call.result = kind;
    return verdict::done;
}

// Reads one readable datagram and decides on it.
verdict handle_datagram(recv_call& call, int16_t s) {
    net::sockaddr_in& from = g_recv_area.from;
    std::memset(&from, 0, sizeof from);
    int16_t from_len = sizeof from;
    int32_t got =
        net::bsd_recvfrom(s, g_recv_area.datagram, net::datagram_max, 0, &from, &from_len);
    if (got >= 0) {
        if (!sender_accepted(*call.req_id, from)) return verdict::skip;  // before parsing
        // A bulk reply may fill the datagram; anything else decodes within 16-bit counts.
        if (got > (call.bulk != nullptr ? SNMP_DATAGRAM_MAX : TRANS_DECODE_MAX))
            return verdict::skip;
        if (call.sender != nullptr) std::memcpy(call.sender, &from.sin_addr, 4);
    }
    // A failed read or an empty datagram goes in as it is: the header check refuses it.
    // (Within 16 bits the wide header is snmpheader itself.)
    int32_t in_count = got < 0 ? -1 : got;
    std::memset(g_recv_area.community, 0, sizeof g_recv_area.community);
    int32_t version = 0;
    int32_t pdu_len = 0;
    int32_t offset = snmpheader_wide(in_count, g_recv_area.datagram, g_recv_area.community,
                                     call.community_len, &version, &pdu_len);
    if (offset < 0) {
        call.result = static_cast<int16_t>(offset);
        return verdict::done;
    }
    give_community(call);
    if (version != call.version) return verdict::skip;
    auto hook_len = static_cast<int16_t>(pdu_len > INT16_MAX ? INT16_MAX : pdu_len);
    offset = auth_incoming(g_recv_area.community, call.community_len, g_recv_area.datagram,
                           hook_len, static_cast<int16_t>(offset));
    if (offset < 0) return verdict::skip;
    return handle_pdu(call, pdu_len, offset);
}

}  // namespace

namespace {

// The wait itself, for every kind of call: opens the socket for the receiving side when
// there is none, then passes until a message is handed over or the time-out is reached.
int16_t receive(recv_call& call, const char* service, int32_t timeout) {
    if (g_trans.sock < 0) {
        if (*call.req_id != 0) return COM_ERR_NO_SOCKET;
        if (service == nullptr) return COM_ERR_UNKNOWN_SERVICE;
        int16_t rc = trans_open(service);
        if (rc < 0) return rc;
    }

    // A reply comes only from where the request went; a wait for any id takes anyone's.
    bool reply = *call.req_id != 0 && g_trans.have_last_dest;
    trans_limit_senders(static_cast<int16_t>(g_trans.sock), reply ? &g_trans.last_dest : nullptr);
    const int64_t start = trans_clock_ns();
    for (;;) {
        int16_t s = static_cast<int16_t>(g_trans.sock);
        if (s < 0) return COM_ERR_NO_SOCKET;  // closed under the wait
        if (!trans_wait_pass(s, false, start, timeout)) {
            if (trans_elapsed(start) >= timeout) return COM_ERR_RECV_TIMEOUT;
            continue;
        }
        if (handle_datagram(call, s) == verdict::done) return call.result;
    }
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
    recv_call call{version,
                   nullptr,
                   sender,
                   req_id,
                   community,
                   community_size,
                   community_len != nullptr ? community_len : &own_len,
                   record,
                   budget,
                   0};
    return receive(call, service, timeout);
}

int16_t snmprecv_bulk(int32_t version, uint8_t* sender, int32_t* req_id, char* community,
                      int16_t community_size, int16_t* community_len, bulk_pdu* record,
                      int32_t budget, int32_t timeout) {
    if (record == nullptr) return COM_ERR_NO_RECV_BUFFER;
    if (req_id == nullptr) return COM_ERR_NO_REQ_ID;
    if (version != SNMP_VERSION_2C) return COM_ERR_BAD_VERSION;  // version 1 has no GetBulk
    record->count = 0;
    int16_t own_len = 0;
    recv_call call{version,
                   record,
                   sender,
                   req_id,
                   community,
                   community_size,
                   community_len != nullptr ? community_len : &own_len,
                   nullptr,
                   budget,
                   0};
    // The reply side only: a socket opened by a send, awaiting a non-zero id.
    if (g_trans.sock < 0) return COM_ERR_NO_SOCKET;
    return receive(call, nullptr, timeout);
}
