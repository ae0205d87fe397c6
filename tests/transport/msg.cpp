// Hand-made SNMPv1 messages: definite lengths in short or long form, minimal integers.
#include "msg.h"

namespace {

// A length of 200 becomes 81 C8 and one of 300 becomes 82 01 2C, in hexadecimal. Two octets are
// the longest form, so content must stay below 65536 octets.
bytes length_octets(size_t n) {
    if (n < 128) return {static_cast<uint8_t>(n)};
    if (n < 256) return {0x81, static_cast<uint8_t>(n)};
    return {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)};
}

// Reads one tag and definite length at pos; false when the bytes run out.
bool read_header(const bytes& m, size_t* pos, uint8_t* tag, size_t* len) {
    if (*pos + 2 > m.size()) return false;
    *tag = m[(*pos)++];
    uint8_t b = m[(*pos)++];
    if (b < 0x80) {
        *len = b;
    } else {
        // The low seven bits give the number of length octets. The indefinite form, 0x80, gives 0
        // here and is refused.
        int n = b & 0x7F;
        if (n < 1 || n > 2 || *pos + static_cast<size_t>(n) > m.size()) return false;
        *len = 0;
        for (int i = 0; i < n; ++i) *len = (*len << 8) | m[(*pos)++];
    }
    // On success pos stands at the first content octet and the whole content lies inside the
    // message, so callers may read len octets from there.
    return *pos + *len <= m.size();
}

}  // namespace

bytes ber_tlv(uint8_t tag, const bytes& content) {
    bytes out{tag};
    bytes len = length_octets(content.size());
    out.insert(out.end(), len.begin(), len.end());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

bytes ber_int(int64_t value, uint8_t tag) {
    bytes content;
    // Puts octets in front, lowest first, until the rest holds nothing but the sign. For 128 the
    // first octet is 0x80, which would read as negative, so a 0x00 is added; -128 stops at 0x80
    // alone.
    for (;;) {
        content.insert(content.begin(), static_cast<uint8_t>(value & 0xFF));
        int64_t rest = value >> 8;
        bool sign = (content.front() & 0x80) != 0;
        if ((rest == 0 && !sign) || (rest == -1 && sign)) break;
        value = rest;
    }
    return ber_tlv(tag, content);
}

bytes ber_octets(const std::string& text, uint8_t tag) {
    return ber_tlv(tag, bytes(text.begin(), text.end()));
}

bytes ber_oid(const std::vector<uint32_t>& subids) {
    bytes content;
    // The first two numbers share one octet: 1.3 becomes 43.
    if (subids.size() >= 2) content.push_back(static_cast<uint8_t>(subids[0] * 40 + subids[1]));
    for (size_t i = 2; i < subids.size(); ++i) {
        // Seven bits go into each octet, and all but the last have the high bit set: 1000 becomes
        // 87 68 in hexadecimal.
        bytes arc{static_cast<uint8_t>(subids[i] & 0x7F)};
        for (uint32_t v = subids[i] >> 7; v != 0; v >>= 7) {
            arc.insert(arc.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
        }
        content.insert(content.end(), arc.begin(), arc.end());
    }
    return ber_tlv(0x06, content);
}

bytes ber_null() {
    return {0x05, 0x00};
}

bytes cat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bytes sysdescr_binding(const bytes& value) {
    return ber_tlv(0x30, cat({ber_oid({1, 3, 6, 1, 2, 1, 1, 1, 0}), value}));
}

bytes request_pdu(uint8_t tag, int32_t req_id, const bytes& bindings) {
    // The two zeros are the error status and error index.
    return ber_tlv(tag, cat({ber_int(req_id), ber_int(0), ber_int(0), ber_tlv(0x30, bindings)}));
}

bytes trap_pdu() {
    // A Trap has no request id: its first field is the enterprise OID, so read_request returns
    // false for it.
    return ber_tlv(0xA4, cat({ber_oid({1, 3, 6, 1, 4, 1, 99}), ber_tlv(0x40, {127, 0, 0, 9}),
                              ber_int(6), ber_int(1), ber_int(100, 0x43), ber_tlv(0x30, {})}));
}

bytes message(int32_t version, const std::string& community, const bytes& pdu) {
    return ber_tlv(0x30, cat({ber_int(version), ber_octets(community), pdu}));
}

bytes response(int32_t req_id) {
    return message(0, "public", request_pdu(0xA2, req_id, sysdescr_binding(ber_null())));
}

bool read_request(const bytes& msg, uint8_t* pdu_tag, int32_t* req_id) {
    size_t pos = 0;
    uint8_t tag = 0;
    size_t len = 0;
    // Only the header is passed here, which enters the SEQUENCE; the loop below also steps over
    // the content of each field.
    if (!read_header(msg, &pos, &tag, &len) || tag != 0x30) return false;
    for (int skip = 0; skip < 2; ++skip) {  // version, community
        if (!read_header(msg, &pos, &tag, &len)) return false;
        pos += len;
    }
    if (!read_header(msg, &pos, pdu_tag, &len)) return false;
    if (!read_header(msg, &pos, &tag, &len) || tag != 0x02 || len < 1 || len > 4) return false;
    // Starting from all ones extends the sign of a short negative id: the single octet 0xFE gives
    // -2.
    uint32_t v = (msg[pos] & 0x80) ? 0xFFFFFFFFu : 0u;
    for (size_t i = 0; i < len; ++i) v = (v << 8) | msg[pos + i];
    *req_id = static_cast<int32_t>(v);
    return true;
}
