// NULL and IpAddress.
#include "snmp/codec/asn.h"

const uint8_t* asn_get_null(int16_t& in_count, const uint8_t* pos) {
    uint16_t length = 0;
    pos = asn_get_header(in_count, pos, ASN_NULL, length);
    if (pos == nullptr) return nullptr;
    if (length != 0) return asn_get_fail(in_count, ASN_ERR_BAD_STRUCTURE);
    return pos;
}

const uint8_t* asn_get_ipaddr(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                              uint8_t (&addr)[4]) {
    uint16_t length = 0;
    pos = asn_get_header(in_count, pos, ASN_IPADDRESS, length);
    if (pos == nullptr) return nullptr;
    if (length != 4) return asn_get_fail(in_count, ASN_ERR_BAD_STRUCTURE);
    if (in_count < 4) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
    if (budget < 4) return asn_get_fail(in_count, ASN_ERR_OUTPUT_SMALL);
    for (int i = 0; i < 4; ++i) addr[i] = pos[i];
    in_count = static_cast<int16_t>(in_count - 4);
    budget = static_cast<int16_t>(budget - 4);
    return pos + 4;
}

uint8_t* asn_put_null(int16_t& byte_count, uint8_t* pos, int16_t& space) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (space < 2) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    *--pos = 0x00;
    *--pos = ASN_NULL;
    byte_count = static_cast<int16_t>(byte_count + 2);
    space = static_cast<int16_t>(space - 2);
    return pos;
}

uint8_t* asn_put_ipaddr(int16_t& byte_count, uint8_t* pos, int16_t& space, const uint8_t* addr) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (addr == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    if (space < 4) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    pos -= 4;
    for (int i = 0; i < 4; ++i) pos[i] = addr[i];
    space = static_cast<int16_t>(space - 4);
    int16_t count = 4;
    pos = asn_put_header(count, pos, space, ASN_IPADDRESS);
    if (pos == nullptr) return asn_put_fail(byte_count, count);
    byte_count = static_cast<int16_t>(byte_count + count);
    return pos;
}
