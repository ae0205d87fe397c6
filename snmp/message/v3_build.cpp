// v3_build: a complete SNMPv3 message, encoded backwards from the end of the buffer.
#include <cstring>
#include "snmp/codec/asn.h"
#include "snmp/message/v3msg.h"

namespace {

uint8_t* put_octets(int16_t& total, uint8_t* pos, int16_t& space, const uint8_t* data,
                    int16_t len) {
    if (len < 0 || (data == nullptr && len > 0)) return asn_put_fail(total, ASN_ERR_NO_INPUT);
    // The encoder only reads through the pointer.
    octet_string s{static_cast<uint16_t>(len), const_cast<uint8_t*>(data)};
    int16_t c = 0;
    pos = asn_put_string(c, pos, space, &s, ASN_OCTET_STRING);
    return asn_put_added(total, c, pos) ? pos : nullptr;
}

uint8_t* put_integer(int16_t& total, uint8_t* pos, int16_t& space, int32_t value) {
    int16_t c = 0;
    pos = asn_put_int(c, pos, space, &value);
    return asn_put_added(total, c, pos) ? pos : nullptr;
}

// Closes a constructed element (tag given) over the total octets before pos.
uint8_t* close(int16_t& total, uint8_t* pos, int16_t& space, uint8_t tag) {
    return asn_put_header(total, pos, space, tag);
}

// The scoped PDU: context engine ID, context name, PDU. Ends at buf + size.
uint8_t* put_scoped(int16_t& total, uint8_t* buf, int16_t& space, const v3_out& o,
                    const snmp_request* request) {
    int16_t size = space;
    total = snmpbuild_request(request, true, buf, size);
    if (total < 0) return nullptr;
    space = static_cast<int16_t>(size - total);
    uint8_t* pos = buf + space;
    pos = put_octets(total, pos, space, o.context, o.context_len);
    if (pos == nullptr) return nullptr;
    pos = put_octets(total, pos, space, o.context_engine, o.context_engine_len);
    if (pos == nullptr) return nullptr;
    return close(total, pos, space, ASN_SEQUENCE);
}

// Replaces the scoped PDU (total octets ending at end) with its encryption, an OCTET
// STRING; salt receives the privacy parameters.
uint8_t* encrypt_scoped(int16_t& total, uint8_t* end, int16_t& space, const v3_out& o,
                        uint8_t (&salt)[USM_SALT_LEN]) {
    uint8_t cipher[ASN_LENGTH_LIMIT + USM_SALT_LEN];
    if (total >= ASN_LENGTH_LIMIT) return asn_put_fail(total, ASN_ERR_TOO_LONG);
    std::size_t n = 0;
    int16_t rc = usm_encrypt(o.priv, o.priv_key, o.boots, o.time, o.salt_seed, end - total,
                             static_cast<std::size_t>(total), cipher, &n, salt);
    if (rc < 0) return asn_put_fail(total, rc);
    auto grown = static_cast<int16_t>(n - static_cast<std::size_t>(total));
    if (space < grown) return asn_put_fail(total, ASN_ERR_END_OF_INPUT);
    space = static_cast<int16_t>(space - grown);
    total = static_cast<int16_t>(n);
    uint8_t* pos = end - total;
    std::memcpy(pos, cipher, n);
    usm_wipe(cipher, sizeof cipher);
    return close(total, pos, space, ASN_OCTET_STRING);
}

// msgSecurityParameters: an OCTET STRING holding the USM SEQUENCE. mac_pos receives the
// first octet of the (zeroed) authentication parameters.
uint8_t* put_usm(int16_t& total, uint8_t* pos, int16_t& space, const v3_out& o, const uint8_t* salt,
                 uint8_t*& mac_pos) {
    int16_t c = 0;
    bool priv = (o.flags & V3_FLAG_PRIV) != 0;
    pos = put_octets(c, pos, space, salt, priv ? USM_SALT_LEN : 0);
    if (pos == nullptr) return asn_put_fail(total, c);
    static constexpr uint8_t zeros[USM_MAC_MAX] = {};
    int16_t mac_len = (o.flags & V3_FLAG_AUTH) != 0 ? usm_auth_mac_len(o.auth) : 0;
    pos = put_octets(c, pos, space, zeros, mac_len);
    if (pos == nullptr) return asn_put_fail(total, c);
    mac_pos = pos + 2;  // after the tag and the one-octet length (at most 48)
    pos = put_octets(c, pos, space, o.user, o.user_len);
    if (pos != nullptr) pos = put_integer(c, pos, space, o.time);
    if (pos != nullptr) pos = put_integer(c, pos, space, o.boots);
    if (pos != nullptr) pos = put_octets(c, pos, space, o.engine_id, o.engine_id_len);
    if (pos != nullptr) pos = close(c, pos, space, ASN_SEQUENCE);
    if (pos != nullptr) pos = close(c, pos, space, ASN_OCTET_STRING);
    if (pos == nullptr) return asn_put_fail(total, c);
    total = static_cast<int16_t>(total + c);
    return pos;
}

// msgGlobalData, then the version and the message SEQUENCE around everything.
uint8_t* put_header(int16_t& total, uint8_t* pos, int16_t& space, const v3_out& o) {
    int16_t c = 0;
    pos = put_integer(c, pos, space, V3_MODEL_USM);
    if (pos != nullptr) pos = put_octets(c, pos, space, &o.flags, 1);
    if (pos != nullptr) pos = put_integer(c, pos, space, V3_MAX_SIZE);
    if (pos != nullptr) pos = put_integer(c, pos, space, o.msg_id);
    if (pos != nullptr) pos = close(c, pos, space, ASN_SEQUENCE);
    if (pos == nullptr) return asn_put_fail(total, c);
    total = static_cast<int16_t>(total + c);
    pos = put_integer(total, pos, space, V3_VERSION);
    if (pos == nullptr) return nullptr;
    return close(total, pos, space, ASN_SEQUENCE);
}

bool out_sound(const v3_out& o) {
    if ((o.flags & V3_FLAG_PRIV) != 0 && (o.flags & V3_FLAG_AUTH) == 0) return false;
    if ((o.flags & V3_FLAG_AUTH) != 0 && usm_auth_mac_len(o.auth) == 0) return false;
    if ((o.flags & V3_FLAG_PRIV) != 0 && usm_priv_key_len(o.priv) == 0) return false;
    return o.engine_id_len <= USM_ENGINE_ID_MAX && o.user_len <= USM_USER_MAX &&
           o.context_len <= V3_CONTEXT_MAX && o.context_engine_len <= V3_CONTEXT_MAX;
}

}  // namespace

int16_t v3_build(const v3_out* out, const snmp_request* request, uint8_t* buf, int16_t size) {
    if (out == nullptr || request == nullptr) return ASN_ERR_NO_INPUT;
    if (buf == nullptr) return ASN_ERR_NO_OUTPUT;
    if (size < 0) return ASN_ERR_NEG_OUTPUT;
    if (!out_sound(*out)) return USM_ERR_NO_PROTOCOL;
    const v3_out& o = *out;

    int16_t space = size;
    int16_t total = 0;
    uint8_t* pos = put_scoped(total, buf, space, o, request);
    if (pos == nullptr) return total;
    uint8_t salt[USM_SALT_LEN] = {};
    if ((o.flags & V3_FLAG_PRIV) != 0) {
        pos = encrypt_scoped(total, buf + size, space, o, salt);
        if (pos == nullptr) return total;
    }
    uint8_t* mac_pos = nullptr;
    pos = put_usm(total, pos, space, o, salt, mac_pos);
    if (pos == nullptr) return total;
    pos = put_header(total, pos, space, o);
    if (pos == nullptr) return total;

    const auto mac_from_end = (buf + size) - mac_pos;
    std::memmove(buf, pos, static_cast<std::size_t>(total));
    if ((o.flags & V3_FLAG_AUTH) == 0) return total;
    const std::size_t mac_offset = static_cast<std::size_t>(total - mac_from_end);
    int16_t rc = usm_sign(o.auth, o.auth_key, buf, static_cast<std::size_t>(total), mac_offset,
                          buf + mac_offset);
    return rc < 0 ? rc : total;
}
