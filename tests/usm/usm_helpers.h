// Helpers shared by the USM and v3 message tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "snmp/crypto/usm.h"

using octets = std::vector<uint8_t>;

inline octets from_hex(const std::string& hex) {
    octets out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline octets key_octets(const usm_key& k) {
    return octets(k.octets, k.octets + k.len);
}

// The engine ID of the published examples: 00 00 00 00 00 00 00 00 00 00 00 02.
inline const octets example_engine = from_hex("000000000000000000000002");
