// One send and one wait; the same again after a receive time-out while retries remain.
#include <cstring>
#include "fetch/agentfetch.h"
#include "snmp/snmperr.h"
#include "snmp/snmptrans.h"

int16_t fetch_query(const uint8_t address[4], const char* community, const pdu* request, pdu* reply,
                    int32_t timeout, int32_t version) {
    std::size_t len = std::strlen(community);
    int16_t community_len = len > 0x7FFF ? 0x7FFF : static_cast<int16_t>(len);
    // The send's limit concerns a socket that cannot take the datagram: the transport
    // reports a send time-out for any limit below one second even when the datagram went
    // out, so "-t 0" sends with one second and only the wait ends at once.
    int32_t send_timeout = timeout < 1 ? 1 : timeout;
    int16_t rc =
        snmpsend_version(version, PDU_GET, request->req_id, address, "snmp", request,
                         reinterpret_cast<const uint8_t*>(community), community_len, send_timeout);
    if (rc < 0) {
        return rc;
    }
    // A non-zero id makes the wait return only its own reply, or a Trap. The reply's
    // community and sender are not kept.
    int32_t awaited = request->req_id;
    uint8_t sender[4] = {};
    int16_t reply_community_len = 0;
    // A Trap fills only its own fields: the request fields must read as "no error".
    reply->req_id = 0;
    reply->error_status = 0;
    reply->error_index = 0;
    reply->vars.count = 0;
    return snmprecv_version(version, sender, nullptr, &awaited, nullptr, 0, &reply_community_len,
                            reply, SNMP_OUTPUT_BUDGET, timeout);
}

int16_t fetch_query_retrying(const uint8_t address[4], const fetch_args* args, const pdu* request,
                             pdu* reply) {
    for (int attempt = 0;; attempt++) {
        int16_t rc =
            fetch_query(address, args->community, request, reply, args->timeout, args->version);
        if (rc != COM_ERR_RECV_TIMEOUT || attempt >= args->retries) return rc;
    }
}
