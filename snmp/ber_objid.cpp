// OBJECT IDENTIFIER.
#include "snmp/asn.h"

const uint8_t* asn_get_objid(int16_t& in_count, const uint8_t* pos, int16_t& budget, objid& value) {
    uint16_t length = 0;
    pos = asn_get_header(in_count, pos, ASN_OBJECT_ID, length);
    if (pos == nullptr) return nullptr;
    if (length == 0) return pos;  // the destination keeps what it held
    if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);

    // The first octet carries the first two arcs as 40 * a + b.
    uint8_t first = *pos++;
    --in_count;
    value.subid[0] = first / 40;
    value.subid[1] = first % 40;
    value.count = 2;
    value.subid[2] = 0;
    budget = static_cast<int16_t>(budget - 2);

    for (uint16_t i = 1; i < length; ++i) {
        if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
        if (budget <= 0) return asn_get_fail(in_count, ASN_ERR_OUTPUT_SMALL);
        if (value.count >= OBJID_MAX) return asn_get_fail(in_count, ASN_ERR_TOO_LONG);
        uint8_t octet = *pos++;
        --in_count;
        --budget;
        uint32_t& subid = value.subid[value.count];
        subid += octet & 0x7F;
        if (octet & 0x80) {
            subid <<= 7;
        } else if (++value.count < OBJID_MAX) {
            value.subid[value.count] = 0;
        }
    }
    return pos;
}

namespace {

// The i-th value on the wire: the first two arcs combined, then the others as they are.
uint32_t wire_value(const objid& value, int i) {
    if (i == 0) return value.subid[0] * 40 + value.subid[1];
    return value.subid[i + 1];
}

// Writes v in base 128, its last group just before pos: the whole 32-bit value, in up
// to five groups.
uint8_t* put_subid(int16_t& written, uint8_t* pos, int16_t& space, uint32_t v) {
    if (space < 1) return asn_put_fail(written, ASN_ERR_END_OF_INPUT);
    *--pos = static_cast<uint8_t>(v & 0x7F);
    --space;
    ++written;
    for (uint32_t rest = v >> 7; rest != 0; rest >>= 7) {
        if (space < 1) return asn_put_fail(written, ASN_ERR_END_OF_INPUT);
        *--pos = static_cast<uint8_t>((rest & 0x7F) | 0x80);
        --space;
        ++written;
    }
    return pos;
}

}  // namespace

uint8_t* asn_put_objid(int16_t& byte_count, uint8_t* pos, int16_t& space, const objid* value) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (value == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    if (value->count > OBJID_MAX) return asn_put_fail(byte_count, ASN_ERR_TOO_LONG);
    int values = value->count >= 2 ? value->count - 1 : 0;
    int16_t written = 0;
    for (int i = values - 1; i >= 0; --i) {
        pos = put_subid(written, pos, space, wire_value(*value, i));
        if (pos == nullptr) return asn_put_fail(byte_count, written);
    }
    pos = asn_put_header(written, pos, space, ASN_OBJECT_ID);
    if (pos == nullptr) return asn_put_fail(byte_count, written);
    byte_count = static_cast<int16_t>(byte_count + written);
    return pos;
}
