// The agent-text checks both argument fuzzers share: what agent_text_split makes of a
// text, written back in the one canonical form ([TRANSPORT:]ADDRESS:PORT, brackets around
// an IPv6 literal), splits into the same parts again.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "snmp/transport/agent_text.h"

namespace agent_text_checks {

inline void require(bool ok) {
    if (!ok) std::abort();
}

inline const char* transport_prefix(agent_transport t) {
    switch (t) {
    case AGENT_UDP: return "udp:";
    case AGENT_TCP: return "tcp:";
    case AGENT_UDP6: return "udp6:";
    case AGENT_TCP6: return "tcp6:";
    }
    return "";
}

inline std::string canonical(const agent_text& t) {
    const bool brackets = t.form == AGENT_HOST_IPV6;
    return std::string(transport_prefix(t.transport)) + (brackets ? "[" : "") + t.host +
           (brackets ? "]" : "") + ":" + std::to_string(t.port);
}

// Splits text and checks the parts; the split's verdict.
inline bool check_split(const char* text, agent_text* parts) {
    const bool fits = agent_text_split(text, parts);
    if (!fits) return false;
    const std::size_t host_len = strnlen(parts->host, AGENT_HOST_MAX);
    require(host_len > 0 && host_len < AGENT_HOST_MAX && parts->port != 0);
    // A plain text is the address alone: udp, port 161, the text itself.
    const bool bare = std::strchr(text, ':') == nullptr && text[0] != '[';
    require(parts->plain == bare);
    if (parts->plain) {
        require(parts->transport == AGENT_UDP && parts->port == 161);
        require(parts->form != AGENT_HOST_IPV6 && std::strcmp(parts->host, text) == 0);
    }
    // IPv6 literals go with IPv6 transports only, IPv4 addresses with IPv4 ones.
    if (parts->form == AGENT_HOST_IPV6) require(agent_transport_ipv6(parts->transport));
    if (parts->form == AGENT_HOST_DOTTED) require(!agent_transport_ipv6(parts->transport));
    // A bare literal's scope may hold a bracket, which no bracketed text can (and which no
    // interface name has: the lookup refuses it).
    if (parts->form == AGENT_HOST_IPV6 && std::strchr(parts->host, ']') != nullptr) return true;
    agent_text again{};
    const std::string written = canonical(*parts);
    require(agent_text_split(written.c_str(), &again));
    require(again.transport == parts->transport && again.form == parts->form &&
            again.port == parts->port && !again.plain &&
            std::strcmp(again.host, parts->host) == 0);
    return true;
}

}  // namespace agent_text_checks
