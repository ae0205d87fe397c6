// snmpheader and snmpheader_wide: read the message SEQUENCE, the version and the community
// of a received message and tell where the PDU starts.
#include "snmp/codec/asn.h"

namespace {

inline constexpr int16_t VERSION_BUDGET = 5;
inline constexpr int16_t COMMUNITY_BUDGET = SNMP_COMMUNITY_BUF - 1;

// The header proper. The primitives count in 16 bits: in is their count, at most the
// first 32767 of the total octets received (the header lies within a few hundred);
// the message length is checked against the total. Returns the PDU's offset, or the
// error code that is also left in in.
int32_t read_header(int16_t& in, int32_t total, const uint8_t* msg, char* community,
                    int16_t* community_len, int32_t* version, int32_t* pdu_len) {
    uint16_t declared = 0;
    const uint8_t* pos = asn_get_header(in, msg, ASN_SEQUENCE, declared);
    if (pos == nullptr) return in;
    // The message must lie within the octets received.
    if (declared > total - (pos - msg)) return in = ASN_ERR_TOO_LONG;
    const uint8_t* contents = pos;

    int16_t budget = VERSION_BUDGET;
    pos = asn_get_int(in, pos, budget, *version, ASN_INTEGER);
    if (pos == nullptr) return in;

    const uint8_t* name = nullptr;
    uint16_t name_len = 0;
    budget = COMMUNITY_BUDGET;
    pos = asn_get_octets(in, pos, budget, name, name_len, ASN_OCTET_STRING);
    if (pos == nullptr) return in;

    // Version and community must lie within the message as well.
    auto used = static_cast<int32_t>(pos - contents);
    if (used > declared) return in = ASN_ERR_TOO_LONG;

    // A zero octet inside the community ends the copy, not the length.
    uint16_t copied = 0;
    while (copied < name_len && name[copied] != 0) {
        community[copied] = static_cast<char>(name[copied]);
        ++copied;
    }
    community[copied] = '\0';
    *community_len = static_cast<int16_t>(name_len);
    *pdu_len = declared - used;
    return static_cast<int32_t>(pos - msg);
}

}  // namespace

int16_t snmpheader(int16_t* in_count, const uint8_t* msg, char* community, int16_t* community_len,
                   int32_t* version, int16_t* pdu_len) {
    if (msg == nullptr || in_count == nullptr) return ASN_ERR_NO_INPUT;
    if (community == nullptr || community_len == nullptr) return COM_ERR_NO_SESSION;
    if (version == nullptr || pdu_len == nullptr) return ERR_UNSPECIFIED;
    int32_t wide_len = 0;
    int32_t offset =
        read_header(*in_count, *in_count, msg, community, community_len, version, &wide_len);
    if (offset < 0) return static_cast<int16_t>(offset);
    *pdu_len = static_cast<int16_t>(wide_len);  // within a 16-bit count
    return static_cast<int16_t>(offset);
}

int32_t snmpheader_wide(int32_t in_count, const uint8_t* msg, char* community,
                        int16_t* community_len, int32_t* version, int32_t* pdu_len) {
    if (msg == nullptr) return ASN_ERR_NO_INPUT;
    if (community == nullptr || community_len == nullptr) return COM_ERR_NO_SESSION;
    if (version == nullptr || pdu_len == nullptr) return ERR_UNSPECIFIED;
    if (in_count > SNMP_DATAGRAM_MAX) return ASN_ERR_TOO_LONG;
    int16_t in =
        static_cast<int16_t>(in_count < 0 ? -1 : (in_count > INT16_MAX ? INT16_MAX : in_count));
    return read_header(in, in_count, msg, community, community_len, version, pdu_len);
}
