// The value types of version 2: Counter64 and the three exceptions.
#include "snmp/codec/asn.h"

namespace {

// Octets of a Counter64: at most eight carry the value, a ninth only a leading zero.
constexpr uint16_t COUNTER64_OCTETS_MAX = 9;

// Content octets for u: the fewest whose first has a clear top bit (1 to 9).
int unsigned64_octets(uint64_t u) {
    int octets = 1;
    while (octets < 9 && (u >> (8 * octets - 1)) != 0) ++octets;
    return octets;
}

}  // namespace

const uint8_t* asn_get_unsigned64(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                                  uint64_t& value, uint8_t tag) {
    uint16_t length = 0;
    // Nine octets only carry a 64-bit value behind a zero octet.
    pos = asn_get_number_header(in_count, pos, tag, COUNTER64_OCTETS_MAX, length);
    if (pos == nullptr) return nullptr;
    uint64_t bits = 0;
    for (uint16_t i = 0; i < length; ++i) {
        if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
        if (budget <= 0) return asn_get_fail(in_count, ASN_ERR_OUTPUT_SMALL);
        // An unsigned type: the first octet carries no sign.
        bits = (bits << 8) | *pos++;
        --in_count;
        --budget;
    }
    value = bits;
    return pos;
}

const uint8_t* asn_get_exception(int16_t& in_count, const uint8_t* pos, uint8_t tag) {
    uint16_t length = 0;
    pos = asn_get_header(in_count, pos, tag, length);
    if (pos == nullptr) return nullptr;
    if (length != 0) return asn_get_fail(in_count, ASN_ERR_BAD_STRUCTURE);
    return pos;
}

uint8_t* asn_put_unsigned64(int16_t& byte_count, uint8_t* pos, int16_t& space,
                            const uint64_t* value, uint8_t tag) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (value == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    int octets = unsigned64_octets(*value);
    int total = octets + 2;
    if (space < total) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    uint64_t bits = *value;
    for (int i = 0; i < octets; ++i) {
        *--pos = static_cast<uint8_t>(bits & 0xFF);
        bits = i < 7 ? bits >> 8 : 0;  // a ninth octet is the leading zero
    }
    *--pos = static_cast<uint8_t>(octets);
    *--pos = tag;
    byte_count = static_cast<int16_t>(byte_count + total);
    space = static_cast<int16_t>(space - total);
    return pos;
}

uint8_t* asn_put_exception(int16_t& byte_count, uint8_t* pos, int16_t& space, uint8_t tag) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (space < 2) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    *--pos = 0x00;
    *--pos = tag;
    byte_count = static_cast<int16_t>(byte_count + 2);
    space = static_cast<int16_t>(space - 2);
    return pos;
}
