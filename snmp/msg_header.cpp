// snmpheader: reads the message SEQUENCE, the version and the community of a received
// message and tells where the PDU starts.
#include "snmp/asn.h"

namespace {

inline constexpr int16_t VERSION_BUDGET = 5;
inline constexpr int16_t COMMUNITY_BUDGET = SNMP_COMMUNITY_BUF - 1;

}  // namespace

int16_t snmpheader(int16_t* in_count, const uint8_t* msg, char* community, int16_t* community_len,
                   int32_t* version, int16_t* pdu_len) {
    if (msg == nullptr || in_count == nullptr) return ASN_ERR_NO_INPUT;
    if (community == nullptr || community_len == nullptr) return COM_ERR_NO_SESSION;
    if (version == nullptr || pdu_len == nullptr) return ERR_UNSPECIFIED;

    int16_t& in = *in_count;
    uint16_t declared = 0;
    const uint8_t* pos = asn_get_header(in, msg, ASN_SEQUENCE, declared);
    if (pos == nullptr) return in;
    // The message must lie within the octets received.
    if (declared > in) return in = ASN_ERR_TOO_LONG;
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
    *pdu_len = static_cast<int16_t>(declared - used);
    return static_cast<int16_t>(pos - msg);
}
