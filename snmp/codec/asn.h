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
inline constexpr uint8_t ASN_COUNTER64 = 0x46;
// The exceptions of version 2: context-specific, primitive, no contents.
inline constexpr uint8_t ASN_NO_SUCH_OBJECT = 0x80;
inline constexpr uint8_t ASN_NO_SUCH_INSTANCE = 0x81;
inline constexpr uint8_t ASN_END_OF_MIB_VIEW = 0x82;
inline constexpr uint8_t ASN_PDU_BASE = 0xA0;  // GetRequest; kind k has tag 0xA0 + k - 1

// The value types a message may carry: version 1's, or version 2's (which add Counter64
// and the exceptions). A version 1 message with a version 2 value is malformed.
enum class value_syntax : uint8_t { v1, v2 };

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
// Adds the count of an element just written to a running count, or passes its failure on.
inline bool asn_put_added(int16_t& total, int16_t element, const uint8_t* pos) {
    if (pos == nullptr) {
        total = element;
        return false;
    }
    total = static_cast<int16_t>(total + element);
    return true;
}
// The error in a message decoder's arguments (a negative count, no input, no record), or 0.
inline int16_t asn_check_decode(int32_t in_count, const void* pos, int32_t budget,
                                const void* record) {
    if (in_count < 0) return ASN_ERR_NEG_INPUT;
    if (pos == nullptr) return ASN_ERR_NO_INPUT;
    if (budget < 0) return ASN_ERR_NEG_OUTPUT;
    if (record == nullptr) return ASN_ERR_NO_OUTPUT;
    return 0;
}

// Decoders.
// Checks the tag octet of an element, consumes it and reads the element's length.
const uint8_t* asn_get_header_full(int16_t& in_count, const uint8_t* pos, uint8_t tag,
                                   uint16_t& length);
// The same; the usual header, the tag and one length octet below 128, is read in line.
inline const uint8_t* asn_get_header(int16_t& in_count, const uint8_t* pos, uint8_t tag,
                                     uint16_t& length) {
    if (in_count >= 2 && pos != nullptr && pos[0] == tag && pos[1] < 0x80) {
        length = pos[1];
        in_count = static_cast<int16_t>(in_count - 2);
        return pos + 2;
    }
    return asn_get_header_full(in_count, pos, tag, length);
}
const uint8_t* asn_get_length(int16_t& in_count, const uint8_t* pos, uint16_t& length);
// The header of a number of at most most content octets; as many as most only behind a
// zero octet (an unsigned value one octet wider than its type).
const uint8_t* asn_get_number_header(int16_t& in_count, const uint8_t* pos, uint8_t tag,
                                     uint16_t most, uint16_t& length);
// tag: ASN_INTEGER, ASN_COUNTER, ASN_GAUGE or ASN_TIMETICKS.
const uint8_t* asn_get_int_full(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                                int32_t& value, uint8_t tag);
// The same; the usual integer, one to four content octets within the input and the budget
// behind a one-octet length, is read in line.
inline const uint8_t* asn_get_int(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                                  int32_t& value, uint8_t tag) {
    if (in_count >= 3 && pos != nullptr && pos[0] == tag && pos[1] >= 1 && pos[1] <= 4 &&
        pos[1] <= in_count - 2 && pos[1] <= budget) {
        const uint8_t length = pos[1];
        // Two's complement: the first octet carries the sign.
        auto bits = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pos[2])));
        for (uint8_t i = 1; i < length; ++i) bits = (bits << 8) | pos[2 + i];
        in_count = static_cast<int16_t>(in_count - 2 - length);
        budget = static_cast<int16_t>(budget - length);
        value = static_cast<int32_t>(bits);
        return pos + 2 + length;
    }
    return asn_get_int_full(in_count, pos, budget, value, tag);
}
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
// Counter64: up to nine content octets, the first of nine zero; read as unsigned.
const uint8_t* asn_get_unsigned64(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                                  uint64_t& value, uint8_t tag);
// An exception: the given tag with no contents.
const uint8_t* asn_get_exception(int16_t& in_count, const uint8_t* pos, uint8_t tag);
const uint8_t* asn_get_value(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                             var_value& value, value_syntax syntax = value_syntax::v1);
const uint8_t* asn_get_varbind(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                               var_bind& bind, value_syntax syntax = value_syntax::v1);
const uint8_t* asn_get_varlist(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                               var_list& list, value_syntax syntax = value_syntax::v1);
// The variable list into capacity entries of binds; count follows the bindings read, so
// on failure it still tells which entries hold decoded storage.
const uint8_t* asn_get_binds(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                             var_bind* binds, int32_t capacity, int32_t& count,
                             value_syntax syntax);

// Encoders.
// Writes the byte count's current value as a length.
uint8_t* asn_put_length(int16_t& byte_count, uint8_t* pos, int16_t& space);
uint8_t* asn_put_int_full(int16_t& byte_count, uint8_t* pos, int16_t& space,
                          const int32_t* value);
// The same; a value of one content octet (a magnitude below 128), written in line.
inline uint8_t* asn_put_int(int16_t& byte_count, uint8_t* pos, int16_t& space,
                            const int32_t* value) {
    if (pos != nullptr && value != nullptr && *value > -128 && *value < 128 && space >= 3) {
        pos[-1] = static_cast<uint8_t>(static_cast<uint32_t>(*value) & 0xFF);
        pos[-2] = 1;
        pos[-3] = ASN_INTEGER;
        byte_count = static_cast<int16_t>(byte_count + 3);
        space = static_cast<int16_t>(space - 3);
        return pos - 3;
    }
    return asn_put_int_full(byte_count, pos, space, value);
}
// tag: ASN_COUNTER, ASN_GAUGE or ASN_TIMETICKS.
uint8_t* asn_put_unsigned(int16_t& byte_count, uint8_t* pos, int16_t& space, const uint32_t* value,
                          uint8_t tag);
// tag: ASN_OCTET_STRING or ASN_OPAQUE.
uint8_t* asn_put_string(int16_t& byte_count, uint8_t* pos, int16_t& space,
                        const octet_string* value, uint8_t tag);
uint8_t* asn_put_null(int16_t& byte_count, uint8_t* pos, int16_t& space);
uint8_t* asn_put_objid(int16_t& byte_count, uint8_t* pos, int16_t& space, const objid* value);
uint8_t* asn_put_ipaddr(int16_t& byte_count, uint8_t* pos, int16_t& space, const uint8_t* addr);
uint8_t* asn_put_unsigned64(int16_t& byte_count, uint8_t* pos, int16_t& space,
                            const uint64_t* value, uint8_t tag);
uint8_t* asn_put_exception(int16_t& byte_count, uint8_t* pos, int16_t& space, uint8_t tag);
uint8_t* asn_put_value(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_value* value,
                       value_syntax syntax = value_syntax::v1);
uint8_t* asn_put_varbind(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_bind* bind,
                         value_syntax syntax = value_syntax::v1);
uint8_t* asn_put_varlist(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_list* list,
                         value_syntax syntax = value_syntax::v1);
// The same for count bindings of the holder's storage (a request may carry more than a
// record's sixteen; the message's room bounds them).
uint8_t* asn_put_binds(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_bind* binds,
                       size_t count, value_syntax syntax);
// Closes a constructed element whose contents (byte_count octets) end just before pos:
// writes the length and the tag in front of them.
uint8_t* asn_put_header_full(int16_t& byte_count, uint8_t* pos, int16_t& space, uint8_t tag);
// The same; the usual header, a length below 128 in one octet and the tag, written in line.
inline uint8_t* asn_put_header(int16_t& byte_count, uint8_t* pos, int16_t& space, uint8_t tag) {
    if (pos != nullptr && byte_count >= 0 && byte_count < 128 && space >= 2) {
        pos[-1] = static_cast<uint8_t>(byte_count);
        pos[-2] = tag;
        byte_count = static_cast<int16_t>(byte_count + 2);
        space = static_cast<int16_t>(space - 2);
        return pos - 2;
    }
    return asn_put_header_full(byte_count, pos, space, tag);
}
