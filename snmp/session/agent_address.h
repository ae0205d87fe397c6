// The agent a user names: a host name or a dotted IPv4 address, to the address queried.
#pragma once
#include <cstdint>
#include "snmp/transport/agent_text.h"

enum agent_lookup {
    AGENT_FOUND,         // the address is filled in
    AGENT_UNKNOWN_HOST,  // a host name that the resolver does not know
    AGENT_NOT_ADDRESS,   // a dotted text that is no address, or whose parts do not fit
};

// A text that begins with a letter is looked up as a host name (the entry's address is
// copied, at most 4 bytes); any other is read as a dotted address. The all-ones address
// is refused, as is a text with a part too large for the bytes it stands for: the
// address helper would fold such a part into another address. address is left alone
// unless the result is AGENT_FOUND.
agent_lookup agent_address(const char* text, uint8_t address[4]);

// The agent of a text in any form of agent_text.h: a dotted address or a host name alone
// as agent_address reads it (udp, port 161); otherwise the transport's family: a host name
// looked up in it (IPv4 for udp and tcp, IPv6 for udp6 and tcp6), a dotted address read as
// agent_address reads one, an IPv6 literal with its scope. A text that fits no form, or
// names a scope no interface has, is AGENT_NOT_ADDRESS. agent is left alone unless the
// result is AGENT_FOUND.
agent_lookup agent_resolve(const char* text, snmp_agent* agent);

// True when every part of a dotted text fits its place: in a.b.c.d each part one byte;
// in a.b.c the parts a and b one byte and c two; in a.b the part a one byte and b three.
// Says nothing about the rest of the text, which the address helper checks.
bool dotted_parts_fit(const char* text);
