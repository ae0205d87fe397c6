// Hand-made SNMPv1 messages for the scripted peer, independent of the library's codec.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "peer.h"

bytes ber_tlv(uint8_t tag, const bytes& content);
bytes ber_int(int64_t value, uint8_t tag = 0x02);
bytes ber_octets(const std::string& text, uint8_t tag = 0x04);
bytes ber_oid(const std::vector<uint32_t>& subids);
bytes ber_null();
bytes cat(std::initializer_list<bytes> parts);

// One binding of 1.3.6.1.2.1.1.1.0 with the given encoded value.
bytes sysdescr_binding(const bytes& value);
// A request-form PDU (tag 0xA0..0xA3) with the given bindings.
bytes request_pdu(uint8_t tag, int32_t req_id, const bytes& bindings);
// A Trap PDU with no bindings.
bytes trap_pdu();
// Version, community and PDU in the message SEQUENCE.
bytes message(int32_t version, const std::string& community, const bytes& pdu);

// A GetResponse of id with one NULL binding, community "public".
bytes response(int32_t req_id);

// Reads the PDU tag and request id of a message; false when it is not one.
bool read_request(const bytes& msg, uint8_t* pdu_tag, int32_t* req_id);
