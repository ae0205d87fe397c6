// The run's one GetRequest through the library's exchange, in every version.
#include <cstring>
#include "fetch/agentfetch.h"
#include "snmp/session.h"

namespace {

snmp_session session_of(const snmp_agent& agent, const char* community, int32_t timeout,
                        int16_t retries, int32_t version, v3_session* usm) {
    snmp_session s{};
    s.version = version;
    s.agent = agent;
    std::size_t len = std::strlen(community);
    s.community = reinterpret_cast<const uint8_t*>(community);
    s.community_len = len > 0x7FFF ? 0x7FFF : static_cast<int16_t>(len);
    s.usm = usm;
    s.timeout = timeout;
    // The send's limit concerns a socket that cannot take the datagram: the transport
    // reports a send time-out for any limit below one second even when the datagram went
    // out, so "-t 0" sends with one second and only the wait ends at once.
    s.send_timeout = timeout < 1 ? 1 : timeout;
    s.retries = retries;
    return s;
}

// Only a Response is the reply: anything else the agent's address sends is dropped.
int16_t exchange(snmp_session& s, const pdu* request, pdu* reply) {
    const snmp_request get{PDU_GET, request->req_id, &request->vars, 0, 0, false, false};
    reply_pdu into = reply_over(reply);
    into.req_id = into.error_status = into.error_index = 0;
    int16_t kind = snmp_exchange(&s, &get, &into, nullptr);
    reply_into(into, reply);
    return kind;
}

}  // namespace

int16_t fetch_query(const snmp_agent& agent, const char* community, const pdu* request, pdu* reply,
                    int32_t timeout, int32_t version) {
    snmp_session s = session_of(agent, community, timeout, 0, version, nullptr);
    return exchange(s, request, reply);
}

int16_t fetch_exchange(const snmp_agent& agent, const fetch_args* args, v3_session* usm,
                       const pdu* request, pdu* reply) {
    snmp_session s =
        session_of(agent, args->community, args->timeout, args->retries, args->version, usm);
    return exchange(s, request, reply);
}
