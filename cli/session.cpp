// The session of a run, made from its arguments.
#include <cstring>
#include "cli/cli.h"

snmp_session cli_session_of(const snmp_agent& agent, const char* community, int32_t timeout,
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

snmp_session cli_session(const cli_args* args, const snmp_agent& agent, v3_session* usm) {
    return cli_session_of(agent, args->community, args->timeout, args->retries, args->version,
                          usm);
}
