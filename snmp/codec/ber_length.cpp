// BER lengths and element headers (tag + length), both directions.
#include "snmp/codec/asn.h"

const uint8_t* asn_get_length(int16_t& in_count, const uint8_t* pos, uint16_t& length) {
    length = 0;
    if (in_count <= 0 || pos == nullptr) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
    uint8_t first = *pos;
    if ((first & 0x80) == 0) {
        length = first;
        --in_count;
        return pos + 1;
    }
    if (first == 0x80) return asn_get_fail(in_count, ASN_ERR_INDEFINITE);
    int octets = first & 0x7F;
    if (octets > 2) return asn_get_fail(in_count, ASN_ERR_PACKET_SIZE);
    --in_count;
    ++pos;
    uint32_t value = 0;
    for (int i = 0; i < octets; ++i) {
        if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
        value = value * 256 + *pos++;
        --in_count;
    }
    length = static_cast<uint16_t>(value);
    return pos;
}

const uint8_t* asn_get_header_full(int16_t& in_count, const uint8_t* pos, uint8_t tag,
                                   uint16_t& length) {
    length = 0;
    if (in_count <= 0 || pos == nullptr) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
    if (*pos != tag) return asn_get_fail(in_count, ASN_ERR_WRONG_TYPE);
    --in_count;
    return asn_get_length(in_count, pos + 1, length);
}

const uint8_t* asn_get_number_header(int16_t& in_count, const uint8_t* pos, uint8_t tag,
                                     uint16_t most, uint16_t& length) {
    pos = asn_get_header(in_count, pos, tag, length);
    if (pos == nullptr) return nullptr;
    if (length > most) return asn_get_fail(in_count, ASN_ERR_TOO_LONG);
    if (length == most) {
        if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
        if (*pos != 0x00) return asn_get_fail(in_count, ASN_ERR_TOO_LONG);
    }
    return pos;
}

uint8_t* asn_put_length(int16_t& byte_count, uint8_t* pos, int16_t& space) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    int length = byte_count;
    if (length < 0 || length >= ASN_LENGTH_LIMIT) return asn_put_fail(byte_count, ASN_ERR_TOO_LONG);
    int n = length < 128 ? 1 : length < 256 ? 2 : 3;
    if (space < n) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    pos -= n;
    if (n == 1) {
        pos[0] = static_cast<uint8_t>(length);
    } else if (n == 2) {
        pos[0] = 0x81;
        pos[1] = static_cast<uint8_t>(length);
    } else {
        pos[0] = 0x82;
        pos[1] = static_cast<uint8_t>(length >> 8);
        pos[2] = static_cast<uint8_t>(length & 0xFF);
    }
    byte_count = static_cast<int16_t>(byte_count + n);
    space = static_cast<int16_t>(space - n);
    return pos;
}

uint8_t* asn_put_header_full(int16_t& byte_count, uint8_t* pos, int16_t& space, uint8_t tag) {
    pos = asn_put_length(byte_count, pos, space);
    if (pos == nullptr) return nullptr;
    if (space < 1) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    *--pos = tag;
    ++byte_count;
    --space;
    return pos;
}
