// v3_open: the checks on a received v3 message, in the order that keeps an unauthentic
// message from reaching any decoder beyond its header.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/security/v3sec.h"

namespace {

// How far behind the engine's own clock an authentic message may be (RFC 3414).
constexpr int64_t TIME_WINDOW = 150;
constexpr int32_t BOOTS_LATCHED = 2147483647;

bool same_engine(const v3_engine* e, const usm_params& u) {
    return e->id_len == u.engine_id_len &&
           std::memcmp(e->id, u.engine_id, static_cast<std::size_t>(u.engine_id_len)) == 0;
}

bool same_user(const v3_user* user, const usm_params& u) {
    return user->name_len == u.user_len &&
           std::memcmp(user->name, u.user, static_cast<std::size_t>(u.user_len)) == 0;
}

// The time window of an authentic message, and the engine's figures brought forward
// (RFC 3414 3.2, step 7b: the non-authoritative side).
bool timely(v3_engine* e, const usm_params& u, int64_t now) {
    bool newer = u.boots > e->boots || (u.boots == e->boots && u.time > e->time);
    if (newer) {
        e->boots = u.boots;
        e->time = u.time;
        e->stamp = now;
    }
    if (e->boots == BOOTS_LATCHED || u.boots < e->boots) return false;
    return !(u.boots == e->boots && u.time < v3_engine_time(e, now) - TIME_WINDOW);
}

// Authentication: the user's protocol, its MAC length, the digest over the message.
int16_t check_digest(const uint8_t* msg, int32_t len, const v3_header& h, const v3_user* user,
                     const v3_engine* e) {
    if (user->level == USM_LEVEL_NOAUTH || !e->keyed) return USM_ERR_UNSUPPORTED_LEVEL;
    if (!same_user(user, h.usm)) return USM_ERR_UNKNOWN_USER;
    if (h.usm.auth_len != usm_auth_mac_len(user->auth)) return USM_ERR_WRONG_DIGEST;
    if (!usm_verify(user->auth, &e->auth_kul, msg, static_cast<std::size_t>(len),
                    static_cast<std::size_t>(h.usm.auth_offset)))
        return USM_ERR_WRONG_DIGEST;
    return SNMP_OK;
}

// The scoped PDU in plaintext: in the message, or decrypted into scratch. Its length,
// or an error code.
int32_t plaintext(const uint8_t* msg, const v3_header& h, const v3_user* user, const v3_engine* e,
                  uint8_t* scratch, const uint8_t** scoped) {
    if (!h.encrypted) {
        *scoped = msg + h.data_offset;
        return h.data_len;
    }
    if (user->level != USM_LEVEL_AUTHPRIV) return USM_ERR_UNSUPPORTED_LEVEL;
    std::size_t n = 0;
    int16_t rc =
        usm_decrypt(user->priv, &e->priv_key, h.usm.boots, h.usm.time, h.usm.salt, h.usm.salt_len,
                    msg + h.data_offset, static_cast<std::size_t>(h.data_len), scratch, &n);
    if (rc < 0) return rc;
    *scoped = scratch;
    return static_cast<int32_t>(n);
}

}  // namespace

int16_t v3_open(const uint8_t* msg, int32_t len, const v3_expect* expect, const v3_user* user,
                v3_engine* engine, int64_t now, uint8_t* scratch, v3_header* h,
                const uint8_t** pdu_pos, int32_t* pdu_len) {
    if (msg == nullptr || expect == nullptr || user == nullptr || engine == nullptr ||
        scratch == nullptr || h == nullptr || pdu_pos == nullptr || pdu_len == nullptr)
        return USM_ERR_BAD_PARAMETERS;
    int16_t rc = v3_header_decode(len, msg, h);
    if (rc < 0) return rc;
    if (h->msg_id != expect->msg_id) return COM_ERR_NO_SUCH_ID;
    // Before discovery any engine may answer; afterwards only the one discovered.
    if (engine->known && !same_engine(engine, h->usm)) return USM_ERR_UNKNOWN_ENGINE;
    if ((h->flags & V3_FLAG_AUTH) != 0) {
        rc = check_digest(msg, len, *h, user, engine);
        if (rc < 0) return rc;
        if (!timely(engine, h->usm, now)) return USM_ERR_TIME_WINDOW;
    }
    const uint8_t* scoped = nullptr;
    int32_t scoped_len = plaintext(msg, *h, user, engine, scratch, &scoped);
    if (scoped_len < 0) return static_cast<int16_t>(scoped_len);
    int32_t offset = 0;
    rc = v3_scoped_decode(scoped_len, scoped, &offset, pdu_len);
    if (rc < 0) return rc;
    *pdu_pos = scoped + offset;
    return SNMP_OK;
}
