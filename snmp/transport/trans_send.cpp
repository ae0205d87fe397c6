// snmpsend: encode, authenticate, wrap and send one PDU within the time-out.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

// Builds the message of the given version into buf; returns its length or an error code.
int16_t encode_message(int32_t version, int16_t kind, const pdu* record, uint8_t* buf,
                       const uint8_t* community, int16_t community_len) {
    int16_t n = version == SNMP_VERSION_1 ? snmpbuild(kind, record, buf, SNMP_MSG_SIZE)
                                          : snmpbuild_v2(kind, record, buf, SNMP_MSG_SIZE);
    if (n < 0) return n;
    n = auth_outgoing(community, buf, n);
    if (n < 0) return n;
    return snmpwrap(n, buf, SNMP_MSG_SIZE, community, community_len, static_cast<int16_t>(version));
}

// The datagram's destination: the service's port at the given address, or the peer
// that sent the request being answered. 0 or an error code.
int16_t find_destination(int32_t req_id, const uint8_t* destination, const char* service,
                         net::sockaddr_in* to) {
    std::memset(to, 0, sizeof *to);
    if (service == nullptr) {
        const net::sockaddr_in* peer = req_table_find(req_id);
        if (peer == nullptr) return COM_ERR_NO_SUCH_ID;
        *to = *peer;
        return SNMP_OK;
    }
    if (!trans_service_port(service, &to->sin_port)) return COM_ERR_UNKNOWN_SERVICE;
    to->sin_family = net::family_inet;
    std::memcpy(&to->sin_addr, destination, sizeof to->sin_addr);
    return SNMP_OK;
}

// sendto failed because the kernel would have had to wait: the socket was reported
// writable, but the host's buffer was full.
bool send_would_block() {
    return net::net_errno == net::NET_EWOULDBLOCK;
}

// Sends until one sendto took the whole message. The elapsed time is measured only in
// passes where the socket was not writable, so a first-pass send leaves it at 0. The first
// pass sends without a wait; a wait comes only after the host's buffer was full.
// Returns 0 when sent, 1 when the loop gave up, or an error code.
int16_t send_loop(const uint8_t* buf, int16_t n, const net::sockaddr_in* to, int32_t timeout,
                  int64_t* elapsed) {
    const int64_t start = trans_clock_ns();
    *elapsed = 0;
    // A socket limited to an earlier agent follows the request, so that the reply gets in.
    if (g_trans.filtered_sock == g_trans.sock) {
        trans_limit_senders(static_cast<int16_t>(g_trans.sock), to);
    }
    for (bool first = true;; first = false) {
        int16_t s = static_cast<int16_t>(g_trans.sock);
        if (s < 0) return COM_ERR_NO_SOCKET;  // closed under the wait
        if (trans_send_pass(s, first, start, timeout)) {
            int32_t sent = net::sendto(s, buf, n, 0, to, sizeof(net::sockaddr_in));
            if (sent == n) return 0;
            if (sent >= 0) continue;
            if (!send_would_block()) return COM_ERR_SEND;
            // The host's send buffer was full after all: a pass in which the socket
            // could not take the message, like one in which it was not writable.
        }
        *elapsed = trans_elapsed(start);
        if (*elapsed >= timeout) return 1;
    }
}

}  // namespace

int16_t snmpsend(int16_t kind, int32_t req_id, const uint8_t* destination, const char* service,
                 const pdu* record, const uint8_t* community, int16_t community_len,
                 int32_t timeout) {
    return snmpsend_version(SNMP_VERSION_1, kind, req_id, destination, service, record, community,
                            community_len, timeout);
}

int16_t snmpsend_version(int32_t version, int16_t kind, int32_t req_id, const uint8_t* destination,
                         const char* service, const pdu* record, const uint8_t* community,
                         int16_t community_len, int32_t timeout) {
    if (version != SNMP_VERSION_1 && version != SNMP_VERSION_2C) return COM_ERR_BAD_VERSION;
    if (destination == nullptr) return COM_ERR_NO_DEST;
    if (community == nullptr) return COM_ERR_NO_SESSION;
    if (community_len <= 0) return COM_ERR_NO_SESSION_LEN;
    if (g_trans.sock < 0) {
        if (service == nullptr) return COM_ERR_NO_SOCKET;
        int16_t rc = trans_open(nullptr);
        if (rc < 0) return rc;
    }

    uint8_t buf[SNMP_MSG_SIZE];
    int16_t n = encode_message(version, kind, record, buf, community, community_len);
    if (n < 0) return n;
    net::sockaddr_in to;
    int16_t rc = find_destination(req_id, destination, service, &to);
    if (rc < 0) return rc;
    g_trans.last_dest = to;  // replies to this request must come from here
    g_trans.have_last_dest = true;

    int64_t elapsed = 0;
    rc = send_loop(buf, n, &to, timeout, &elapsed);
    if (rc < 0) return rc;
    if (elapsed >= timeout) return COM_ERR_SEND_TIMEOUT;

    if (req_id == 0) {
        snmpclose();  // the exchange is over: the next call opens a fresh socket
    } else if (service == nullptr) {
        req_table_remove(req_id);
    }
    return n;
}

int16_t trans_send_datagram(const uint8_t* buf, int16_t n, const net::sockaddr_in* to,
                            int32_t timeout) {
    int64_t elapsed = 0;
    int16_t rc = send_loop(buf, n, to, timeout, &elapsed);
    if (rc < 0) return rc;
    if (elapsed >= timeout) return COM_ERR_SEND_TIMEOUT;
    return n;
}
