// The agent a user names: a host name or a dotted IPv4 address, to the address queried.
#pragma once
#include <cstdint>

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

// True when every part of a dotted text fits its place: in a.b.c.d each part one byte;
// in a.b.c the parts a and b one byte and c two; in a.b the part a one byte and b three.
// Says nothing about the rest of the text, which the address helper checks.
bool dotted_parts_fit(const char* text);
