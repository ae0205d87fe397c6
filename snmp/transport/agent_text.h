// The agent as users write it, in the form Net-SNMP's tools take:
// [TRANSPORT:]ADDRESS[:PORT], the transports udp (the default), tcp, udp6 and tcp6; IPv6
// literals in brackets when a port follows ([2001:db8::1]:1161) or bare (::1, fe80::1%lo,
// which alone means udp6). This file only splits the text; agent_resolve looks it up.
#pragma once
#include <cstddef>
#include <cstdint>

enum agent_transport : uint8_t {
    AGENT_UDP,
    AGENT_TCP,
    AGENT_UDP6,
    AGENT_TCP6,
};

// What the address part of a text is.
enum agent_host_form : uint8_t {
    AGENT_HOST_NAME,    // begins with a letter: looked up in the transport's family
    AGENT_HOST_DOTTED,  // an IPv4 address as the address helper reads it
    AGENT_HOST_IPV6,    // an IPv6 literal, perhaps with a %scope
};

// Room for the address part of a text, scope included.
inline constexpr std::size_t AGENT_HOST_MAX = 256;

struct agent_text {
    agent_transport transport;
    agent_host_form form;
    char host[AGENT_HOST_MAX];  // the address part, without brackets
    uint16_t port;              // host order; 161 when none is given
    // Neither transport nor port nor brackets: a dotted address or a host name alone,
    // which means exactly what it meant before the other forms.
    bool plain;
};

// Splits text into its parts; false for a text that fits no form: an unknown transport,
// nothing after the transport, brackets not closed or not followed by ":PORT" or the end,
// a port that is not 1 to 65535 in decimal digits, an IPv6 literal for udp or tcp, an IPv4
// address for udp6 or tcp6, or an address part longer than AGENT_HOST_MAX - 1.
bool agent_text_split(const char* text, agent_text* out);

// The agent a session speaks to: transport, address and port.
struct snmp_agent {
    agent_transport transport;
    uint8_t address[16];  // network order: IPv4 in the first four octets, else IPv6
    uint32_t scope_id;    // of a scoped IPv6 address, else 0
    uint16_t port;        // host order
};

// The same agent: transport, address, scope and port.
bool agent_same(const snmp_agent& a, const snmp_agent& b);

// Whether the transport speaks IPv6, and whether it is a byte stream.
bool agent_transport_ipv6(agent_transport t);
bool agent_transport_stream(agent_transport t);
