// v3_header_decode and v3_scoped_decode: the received side of the v3 message codec.
// Every element is read through the bounds-checked BER decoders, within the element
// around it: a cursor never moves past the end of its enclosing element.
#include <cstdint>
#include <cstring>
#include "snmp/codec/asn.h"
#include "snmp/message/v3msg.h"

namespace {

// Room for an integer of the header (five octets at most).
constexpr int16_t INTEGER_BUDGET = 5;

// The octets of one constructed element not read yet; error holds the first failure.
struct cursor {
    const uint8_t* pos;
    const uint8_t* end;
    int16_t error;
};

// The octets left, as the BER decoders count them: a message may be longer than their
// 16-bit count, so each element is read within a window of at most 32767 octets (every
// element the header holds is far smaller; the lengths of the long ones, the message and
// its data, are checked against the 32-bit remainder).
int32_t left(const cursor& c) {
    return static_cast<int32_t>(c.end - c.pos);
}

int16_t window(const cursor& c) {
    int32_t n = left(c);
    return static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n);
}

bool failed(cursor& c, int16_t code) {
    c.error = code;
    return false;
}

// Steps into a constructed element: inner covers its contents, c moves past it.
bool enter(cursor& c, uint8_t tag, cursor& inner) {
    int16_t in = window(c);
    uint16_t declared = 0;
    const uint8_t* contents = asn_get_header(in, c.pos, tag, declared);
    if (contents == nullptr) return failed(c, in);
    if (declared > c.end - contents) return failed(c, ASN_ERR_TOO_LONG);
    inner = cursor{contents, contents + declared, 0};
    c.pos = contents + declared;
    return true;
}

bool get_integer(cursor& c, int32_t& value) {
    int16_t in = window(c);
    int16_t budget = INTEGER_BUDGET;
    const uint8_t* next = asn_get_int(in, c.pos, budget, value, ASN_INTEGER);
    if (next == nullptr) return failed(c, in);
    c.pos = next;
    return true;
}

// An OCTET STRING of at most max octets, left in place.
bool get_octets(cursor& c, int16_t max, const uint8_t*& data, int16_t& len) {
    int16_t in = window(c);
    int16_t budget = max;
    uint16_t n = 0;
    const uint8_t* next = asn_get_octets(in, c.pos, budget, data, n, ASN_OCTET_STRING);
    if (next == nullptr) return failed(c, in);
    len = static_cast<int16_t>(n);
    c.pos = next;
    return true;
}

// An OCTET STRING of at most max octets, copied into out.
bool copy_octets(cursor& c, int16_t max, uint8_t* out, int16_t& len) {
    const uint8_t* data = nullptr;
    if (!get_octets(c, max, data, len)) return false;
    if (len > 0) std::memcpy(out, data, static_cast<std::size_t>(len));
    return true;
}

// msgGlobalData: msgID, msgMaxSize, msgFlags, msgSecurityModel.
bool get_global(cursor& c, v3_header& h) {
    cursor g{};
    if (!enter(c, ASN_SEQUENCE, g)) return false;
    int32_t model = 0;
    const uint8_t* flags = nullptr;
    int16_t flags_len = 0;
    bool ok = get_integer(g, h.msg_id) && get_integer(g, h.max_size) &&
              get_octets(g, 1, flags, flags_len) && get_integer(g, model);
    if (!ok) return failed(c, g.error);
    if (flags_len != 1) return failed(c, ASN_ERR_BAD_STRUCTURE);
    if (model != V3_MODEL_USM) return failed(c, COM_ERR_BAD_VERSION);
    if (h.msg_id < 0 || h.max_size < V3_MIN_SIZE) return failed(c, ASN_ERR_BAD_STRUCTURE);
    h.flags = *flags;
    // Privacy without authentication is no valid level.
    if ((h.flags & V3_FLAG_PRIV) != 0 && (h.flags & V3_FLAG_AUTH) == 0)
        return failed(c, ASN_ERR_BAD_STRUCTURE);
    return true;
}

// msgSecurityParameters: an OCTET STRING whose contents are the USM SEQUENCE.
bool get_usm(cursor& c, const uint8_t* msg, usm_params& u) {
    cursor wrapper{};
    cursor s{};
    if (!enter(c, ASN_OCTET_STRING, wrapper)) return false;
    if (!enter(wrapper, ASN_SEQUENCE, s)) return failed(c, wrapper.error);
    const uint8_t* mac = nullptr;
    bool ok = copy_octets(s, USM_ENGINE_ID_MAX, u.engine_id, u.engine_id_len) &&
              get_integer(s, u.boots) && get_integer(s, u.time) &&
              copy_octets(s, USM_USER_MAX, u.user, u.user_len) &&
              get_octets(s, USM_MAC_MAX, mac, u.auth_len) &&
              copy_octets(s, USM_SALT_LEN, u.salt, u.salt_len);
    if (!ok) return failed(c, s.error);
    if (u.boots < 0 || u.time < 0) return failed(c, ASN_ERR_BAD_STRUCTURE);
    u.auth_offset = static_cast<int32_t>(mac != nullptr ? mac - msg : 0);
    return true;
}

// msgData: a plaintext scoped PDU (SEQUENCE) or an encrypted one (OCTET STRING).
bool get_data(cursor& c, const uint8_t* msg, v3_header& h) {
    if (left(c) <= 0) return failed(c, ASN_ERR_END_OF_INPUT);
    h.encrypted = *c.pos == ASN_OCTET_STRING;
    const uint8_t* start = c.pos;
    cursor d{};
    if (!enter(c, h.encrypted ? ASN_OCTET_STRING : ASN_SEQUENCE, d)) return false;
    // The scoped PDU goes to its decoder whole; the ciphertext goes bare.
    const uint8_t* from = h.encrypted ? d.pos : start;
    h.data_offset = static_cast<int32_t>(from - msg);
    h.data_len = static_cast<int32_t>(d.end - from);
    if (h.encrypted != ((h.flags & V3_FLAG_PRIV) != 0)) return failed(c, ASN_ERR_WRONG_TYPE);
    return true;
}

}  // namespace

int16_t v3_header_decode(int32_t len, const uint8_t* msg, v3_header* h) {
    if (msg == nullptr) return ASN_ERR_NO_INPUT;
    if (h == nullptr) return ASN_ERR_NO_OUTPUT;
    if (len <= 0) return ASN_ERR_END_OF_INPUT;
    std::memset(h, 0, sizeof *h);
    cursor whole{msg, msg + len, 0};
    cursor m{};
    if (!enter(whole, ASN_SEQUENCE, m)) return whole.error;
    int32_t version = 0;
    if (!get_integer(m, version)) return m.error;
    if (version != V3_VERSION) return COM_ERR_BAD_VERSION;
    if (!get_global(m, *h) || !get_usm(m, msg, h->usm) || !get_data(m, msg, *h)) return m.error;
    return SNMP_OK;
}

int16_t v3_scoped_decode(int32_t len, const uint8_t* scoped, int32_t* pdu_offset,
                         int32_t* pdu_len) {
    if (scoped == nullptr) return ASN_ERR_NO_INPUT;
    if (pdu_offset == nullptr || pdu_len == nullptr) return ASN_ERR_NO_OUTPUT;
    if (len <= 0) return ASN_ERR_END_OF_INPUT;
    cursor whole{scoped, scoped + len, 0};
    cursor s{};
    if (!enter(whole, ASN_SEQUENCE, s)) return whole.error;
    const uint8_t* data = nullptr;
    int16_t n = 0;
    if (!get_octets(s, V3_CONTEXT_MAX, data, n) || !get_octets(s, V3_CONTEXT_MAX, data, n))
        return s.error;
    if (left(s) <= 0) return ASN_ERR_END_OF_INPUT;
    *pdu_offset = static_cast<int32_t>(s.pos - scoped);
    *pdu_len = left(s);
    return SNMP_OK;
}
