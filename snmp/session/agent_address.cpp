// Agent texts to addresses, as every front end takes them.
#include "snmp/session/agent_address.h"

#include <cstring>
#include "net/socket.h"
#include "snmp/names/names.h"

namespace {

// The host entry's address: h_length bytes, at most four, the rest zero.
bool address_of_host(const char* name, uint8_t address[4]) {
    const net::hostent* entry = net::gethostbyname(name);
    if (entry == nullptr || entry->h_addr == nullptr || entry->h_length <= 0) return false;
    std::size_t n = entry->h_length < 4 ? static_cast<std::size_t>(entry->h_length) : 4;
    std::memset(address, 0, 4);
    std::memcpy(address, entry->h_addr, n);
    return true;
}

}  // namespace

bool dotted_parts_fit(const char* text) {
    uint64_t parts[4] = {};
    int count = 0;
    for (const char* p = text; count < 4; count++) {
        // Digits beyond 32 bits would wrap in the helper; any such part is too large.
        uint64_t v = 0;
        for (; *p >= '0' && *p <= '9'; p++) {
            if (v <= 0xFFFFFFFFu) v = v * 10 + static_cast<uint64_t>(*p - '0');
        }
        parts[count] = v;
        if (*p != '.') {
            count++;
            break;
        }
        p++;
    }
    // The last part fills the bytes that the others leave.
    for (int i = 0; i + 1 < count; i++) {
        if (parts[i] > 0xFF) return false;
    }
    int last_bytes = 5 - count;
    return count < 1 || last_bytes >= 4 || parts[count - 1] < (uint64_t{1} << (8 * last_bytes));
}

namespace {

// A host name's first address in the transport's family.
bool address_in_family(const agent_text& t, snmp_agent* agent) {
    const bool ipv6 = agent_transport_ipv6(t.transport);
    net::address_list found{};
    if (net::lookup_address(t.host, ipv6 ? net::family_inet6 : net::family_inet, &found) < 1)
        return false;
    const net::resolved_address& first = found.entries[0];
    if (ipv6) {
        std::memcpy(agent->address, first.addr6, sizeof first.addr6);
        agent->scope_id = first.scope_id;
    } else {
        std::memcpy(agent->address, &first.addr4, sizeof first.addr4);
    }
    return true;
}

}  // namespace

agent_lookup agent_resolve(const char* text, snmp_agent* agent) {
    // A text with neither colon nor bracket is a plain address or host name, read exactly
    // as it always was, whatever its length.
    if (std::strchr(text, ':') == nullptr && text[0] != '[') {
        snmp_agent plain{AGENT_UDP, {}, 0, 161};
        agent_lookup found = agent_address(text, plain.address);
        if (found == AGENT_FOUND) *agent = plain;
        return found;
    }
    agent_text t{};
    if (!agent_text_split(text, &t)) return AGENT_NOT_ADDRESS;
    snmp_agent found{t.transport, {}, 0, t.port};
    agent_lookup result = AGENT_FOUND;
    if (t.form == AGENT_HOST_IPV6) {
        // 0: no literal; -1: a scope that no interface has.
        if (net::inet_pton6(t.host, found.address, &found.scope_id) != 1) return AGENT_NOT_ADDRESS;
    } else if (t.form == AGENT_HOST_NAME && agent_transport_ipv6(t.transport)) {
        if (!address_in_family(t, &found)) return AGENT_UNKNOWN_HOST;
    } else {
        // A host name or dotted address of IPv4, with or without transport and port, is
        // read as a plain one is.
        result = agent_address(t.host, found.address);
    }
    if (result == AGENT_FOUND) *agent = found;
    return result;
}

agent_lookup agent_address(const char* text, uint8_t address[4]) {
    if (is_letter(text[0]))
        return address_of_host(text, address) ? AGENT_FOUND : AGENT_UNKNOWN_HOST;
    // All ones is the helper's failure value, so 255.255.255.255 is refused too.
    uint32_t value = net::inet_addr(text);
    if (value == 0xFFFFFFFFu || !dotted_parts_fit(text)) return AGENT_NOT_ADDRESS;
    std::memcpy(address, &value, 4);
    return AGENT_FOUND;
}
