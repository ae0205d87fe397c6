// INTEGER and the unsigned application types (Counter, Gauge, TimeTicks).
#include "snmp/codec/asn.h"

namespace {

// Short of input or budget: octet by octet, to name which ran out first. Kept out of
// line: the usual integer stays small.
[[gnu::noinline]] const uint8_t* get_int_careful(int16_t& in_count, const uint8_t* pos,
                                                uint16_t length, int16_t& budget, int32_t& value) {
    uint32_t bits = 0;
    for (uint16_t i = 0; i < length; ++i) {
        if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
        if (budget <= 0) return asn_get_fail(in_count, ASN_ERR_OUTPUT_SMALL);
        uint8_t octet = *pos++;
        // Two's complement: the first octet carries the sign.
        bits = i == 0 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(octet)))
                      : (bits << 8) | octet;
        --in_count;
        --budget;
    }
    value = static_cast<int32_t>(bits);
    return pos;
}

}  // namespace

const uint8_t* asn_get_int_full(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                                int32_t& value, uint8_t tag) {
    uint16_t length = 0;
    // Five octets only carry an unsigned 32-bit value behind a zero octet.
    pos = asn_get_number_header(in_count, pos, tag, 5, length);
    if (pos == nullptr) return nullptr;
    value = 0;
    if (length > in_count || length > budget)
        return get_int_careful(in_count, pos, length, budget, value);
    // Input and budget hold the whole contents: no check per octet.
    uint32_t bits = 0;
    if (length > 0) bits = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pos[0])));
    for (uint16_t i = 1; i < length; ++i) bits = (bits << 8) | pos[i];
    in_count = static_cast<int16_t>(in_count - length);
    budget = static_cast<int16_t>(budget - length);
    value = static_cast<int32_t>(bits);
    return pos + length;
}

namespace {

// Content octets for u (1 to 5), or 0 when it cannot be written.
int content_octets(uint32_t u, bool is_signed) {
    if (u < 0x80) return 1;
    if (u < 0x8000) return 2;
    if (u < 0x800000) return 3;
    if (u < 0x7FFFFFFF) return 4;
    return is_signed ? 0 : 5;
}

// Writes tag, length and the lowest octets of bits, the element ending just before pos.
uint8_t* put_number(int16_t& byte_count, uint8_t* pos, int16_t& space, uint32_t bits, int octets,
                    uint8_t tag) {
    int total = octets + 2;
    if (space < total) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    for (int i = 0; i < octets; ++i) {
        *--pos = static_cast<uint8_t>(bits & 0xFF);
        bits = i < 3 ? bits >> 8 : 0;  // a fifth octet is the leading zero
    }
    *--pos = static_cast<uint8_t>(octets);
    *--pos = tag;
    byte_count = static_cast<int16_t>(byte_count + total);
    space = static_cast<int16_t>(space - total);
    return pos;
}

}  // namespace

uint8_t* asn_put_int_full(int16_t& byte_count, uint8_t* pos, int16_t& space,
                          const int32_t* value) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (value == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    uint32_t bits = static_cast<uint32_t>(*value);
    uint32_t magnitude = *value < 0 ? 0u - bits : bits;
    int octets = content_octets(magnitude, true);
    if (octets == 0) return asn_put_fail(byte_count, ASN_ERR_TOO_LONG);
    return put_number(byte_count, pos, space, bits, octets, ASN_INTEGER);
}

uint8_t* asn_put_unsigned(int16_t& byte_count, uint8_t* pos, int16_t& space, const uint32_t* value,
                          uint8_t tag) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (value == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    return put_number(byte_count, pos, space, *value, content_octets(*value, false), tag);
}
