// The run's one GetRequest through the library's exchange, in every version.
#include <cstring>
#include "fetch/agentfetch.h"
#include "snmp/session/session.h"

namespace {

// Only a Response is the reply: anything else the agent's address sends is dropped.
int16_t exchange(snmp_session& s, const pdu* request, pdu* reply) {
    const snmp_request get{PDU_GET, request->req_id, request->vars.binds,
                           static_cast<size_t>(request->vars.count), 0, 0, false, false};
    reply_pdu into = reply_over(reply);
    into.req_id = into.error_status = into.error_index = 0;
    int16_t kind = snmp_exchange(&s, &get, &into, nullptr);
    reply_into(into, reply);
    return kind;
}

}  // namespace

int16_t fetch_query(const snmp_agent& agent, const char* community, const pdu* request, pdu* reply,
                    int32_t timeout, int32_t version) {
    snmp_session s = cli_session_of(agent, community, timeout, 0, version, nullptr);
    return exchange(s, request, reply);
}

int16_t fetch_exchange(const snmp_agent& agent, const fetch_args* args, v3_session* usm,
                       const pdu* request, pdu* reply) {
    snmp_session s =
        cli_session_of(agent, args->community, args->timeout, args->retries, args->version, usm);
    return exchange(s, request, reply);
}
