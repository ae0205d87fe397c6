// BER primitives of the SNMP codec (internal to the library).
//
// Decoders run forward: each takes the input count (octets not yet consumed), the position
// of the element's first octet, the output budget (octets decoded values may still occupy)
// and the destination, and returns the position just after the element.
//
// Encoders run backwards: each takes the byte count of the element under construction, a
// position, the space (free octets from the buffer's start up to the position) and the
// source. The element is written so that its last octet lands just before the position;
// the encoder returns the element's first octet, which is the position for the next
// (earlier) element. So a position never points before the buffer's start.
//
// Every function returns null on failure and stores the negative error code in the input
// count (decoders) or the byte count (encoders).
#pragma once
#include <cstdint>
#include "snmp/snmp.h"
#include "snmp/snmperr.h"

// Tags.
inline constexpr uint8_t ASN_INTEGER = 0x02;
inline constexpr uint8_t ASN_OCTET_STRING = 0x04;
inline constexpr uint8_t ASN_NULL = 0x05;
inline constexpr uint8_t ASN_OBJECT_ID = 0x06;
inline constexpr uint8_t ASN_SEQUENCE = 0x30;
inline constexpr uint8_t ASN_IPADDRESS = 0x40;
inline constexpr uint8_t ASN_COUNTER = 0x41;
inline constexpr uint8_t ASN_GAUGE = 0x42;
inline constexpr uint8_t ASN_TIMETICKS = 0x43;
inline constexpr uint8_t ASN_OPAQUE = 0x44;
inline constexpr uint8_t ASN_PDU_BASE = 0xA0;  // GetRequest; kind k has tag 0xA0 + k - 1

// No element may be this long or longer.
inline constexpr int16_t ASN_LENGTH_LIMIT = 484;

// Stores code in the counter and returns the null position.
inline const uint8_t* asn_get_fail(int16_t& in_count, int16_t code) {
    in_count = code;
    return nullptr;
}
inline uint8_t* asn_put_fail(int16_t& byte_count, int16_t code) {
    byte_count = code;
    return nullptr;
}

// Decoders.
// Checks the tag octet of an element, consumes it and reads the element's length.
const uint8_t* asn_get_header(int16_t& in_count, const uint8_t* pos, uint8_t tag, uint16_t& length);
const uint8_t* asn_get_length(int16_t& in_count, const uint8_t* pos, uint16_t& length);
// tag: ASN_INTEGER, ASN_COUNTER, ASN_GAUGE or ASN_TIMETICKS.
const uint8_t* asn_get_int(int16_t& in_count, const uint8_t* pos, int16_t& budget, int32_t& value,
                           uint8_t tag);
// Checks a string element and yields its contents in place (no storage is taken).
const uint8_t* asn_get_octets(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                              const uint8_t*& data, uint16_t& length, uint8_t tag);
// tag: ASN_OCTET_STRING or ASN_OPAQUE. Releases storage found in value, takes new storage.
const uint8_t* asn_get_string(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                              octet_string& value, uint8_t tag);
const uint8_t* asn_get_null(int16_t& in_count, const uint8_t* pos);
const uint8_t* asn_get_objid(int16_t& in_count, const uint8_t* pos, int16_t& budget, objid& value);
const uint8_t* asn_get_ipaddr(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                              uint8_t (&addr)[4]);
const uint8_t* asn_get_value(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                             var_value& value);
const uint8_t* asn_get_varbind(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                               var_bind& bind);
const uint8_t* asn_get_varlist(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                               var_list& list);

// Encoders.
// Writes the byte count's current value as a length.
uint8_t* asn_put_length(int16_t& byte_count, uint8_t* pos, int16_t& space);
uint8_t* asn_put_int(int16_t& byte_count, uint8_t* pos, int16_t& space, const int32_t* value);
// tag: ASN_COUNTER, ASN_GAUGE or ASN_TIMETICKS.
uint8_t* asn_put_unsigned(int16_t& byte_count, uint8_t* pos, int16_t& space, const uint32_t* value,
                          uint8_t tag);
// tag: ASN_OCTET_STRING or ASN_OPAQUE.
uint8_t* asn_put_string(int16_t& byte_count, uint8_t* pos, int16_t& space,
                        const octet_string* value, uint8_t tag);
uint8_t* asn_put_null(int16_t& byte_count, uint8_t* pos, int16_t& space);
uint8_t* asn_put_objid(int16_t& byte_count, uint8_t* pos, int16_t& space, const objid* value);
uint8_t* asn_put_ipaddr(int16_t& byte_count, uint8_t* pos, int16_t& space, const uint8_t* addr);
uint8_t* asn_put_value(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_value* value);
uint8_t* asn_put_varbind(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_bind* bind);
uint8_t* asn_put_varlist(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_list* list);
// Closes a constructed element whose contents (byte_count octets) end just before pos:
// writes the length and the tag in front of them.
uint8_t* asn_put_header(int16_t& byte_count, uint8_t* pos, int16_t& space, uint8_t tag);
