// OCTET STRING and Opaque.
#include <cstdlib>
#include <cstring>
#include "snmp/codec/asn.h"

const uint8_t* asn_get_octets(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                              const uint8_t*& data, uint16_t& length, uint8_t tag) {
    data = nullptr;
    pos = asn_get_header(in_count, pos, tag, length);
    if (pos == nullptr) return nullptr;
    // The contents must be there, and fit what the caller may still store.
    int available_in = in_count < 0 ? 0 : in_count;
    int available_out = budget < 0 ? 0 : budget;
    if (length > available_in || length > available_out)
        return asn_get_fail(in_count, ASN_ERR_TOO_LONG);
    data = pos;
    in_count = static_cast<int16_t>(in_count - length);
    budget = static_cast<int16_t>(budget - length);
    return pos + length;
}

const uint8_t* asn_get_string(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                              octet_string& value, uint8_t tag) {
    const uint8_t* contents = nullptr;
    uint16_t length = 0;
    const uint8_t* next = asn_get_octets(in_count, pos, budget, contents, length, tag);
    if (next == nullptr) return nullptr;
    std::free(value.data);
    value.data = nullptr;
    value.len = 0;
    auto* storage = static_cast<uint8_t*>(std::malloc(size_t{length} + 1));
    if (storage == nullptr) return asn_get_fail(in_count, ERR_MEMORY);
    if (length > 0) std::memcpy(storage, contents, length);
    storage[length] = 0;
    value.data = storage;
    value.len = length;
    return next;
}

uint8_t* asn_put_string(int16_t& byte_count, uint8_t* pos, int16_t& space,
                        const octet_string* value, uint8_t tag) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (value == nullptr || (value->data == nullptr && value->len > 0))
        return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    if (space < value->len) return asn_put_fail(byte_count, ASN_ERR_END_OF_INPUT);
    pos -= value->len;
    if (value->len > 0) std::memcpy(pos, value->data, value->len);
    space = static_cast<int16_t>(space - value->len);
    int16_t count = static_cast<int16_t>(value->len);
    pos = asn_put_header(count, pos, space, tag);
    if (pos == nullptr) return asn_put_fail(byte_count, count);
    byte_count = static_cast<int16_t>(byte_count + count);
    return pos;
}
