// snmpwrap: puts version and community before an encoded PDU and moves the message to the
// start of the buffer.
#include <cstring>
#include "snmp/codec/asn.h"

namespace {

// The community OCTET STRING, ending just before pos.
uint8_t* put_community(int16_t& count, uint8_t* pos, int16_t& space, const uint8_t* community,
                       int16_t community_len) {
    if (space < community_len) return asn_put_fail(count, ASN_ERR_END_OF_INPUT);
    pos -= community_len;
    if (community_len > 0) std::memcpy(pos, community, static_cast<size_t>(community_len));
    space = static_cast<int16_t>(space - community_len);
    count = community_len;
    return asn_put_header(count, pos, space, ASN_OCTET_STRING);
}

}  // namespace

int16_t snmpwrap(int16_t pdu_len, uint8_t* buf, int16_t size, const uint8_t* community,
                 int16_t community_len, int16_t version) {
    if (buf == nullptr) return ASN_ERR_NO_OUTPUT;
    if (community == nullptr) return ASN_ERR_NO_SESSION;
    if (pdu_len < 0 || size < 0 || community_len < 0) return ASN_ERR_NEG_INPUT;
    if (pdu_len > size) return ASN_ERR_END_OF_INPUT;  // no such PDU in this buffer

    int16_t space = static_cast<int16_t>(size - pdu_len);
    uint8_t* pos = buf + space;  // the PDU's first octet
    int16_t count = 0;
    pos = put_community(count, pos, space, community, community_len);
    if (pos == nullptr) return count;
    if (space < 3) return ASN_ERR_END_OF_INPUT;
    *--pos = static_cast<uint8_t>(version & 0xFF);
    *--pos = 0x01;
    *--pos = ASN_INTEGER;
    space = static_cast<int16_t>(space - 3);
    count = static_cast<int16_t>(count + 3 + pdu_len);
    pos = asn_put_header(count, pos, space, ASN_SEQUENCE);
    if (pos == nullptr) return count;
    std::memmove(buf, pos, static_cast<size_t>(count));
    return count;
}
