// HMAC-MD5-96, HMAC-SHA-96 and the HMAC-SHA-2 protocols over whole messages.
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/crypto/usm.h"
#include "snmp/crypto/usm_crypto.h"

namespace {

// The HMAC of msg with its MAC field read as zeros, in three updates (the message itself
// stays untouched). full receives the whole HMAC.
int16_t hmac_of(int16_t auth, const usm_key* kul, const uint8_t* msg, std::size_t len,
                std::size_t mac_offset, uint8_t (&full)[USM_KEY_MAX]) {
    const nettle_hash* hash = nullptr;
    int16_t rc = usm_hash(auth, &hash);
    auto mac_len = static_cast<std::size_t>(usm_auth_mac_len(auth));
    if (rc != SNMP_OK) return rc;
    if (kul == nullptr) return USM_ERR_NO_PROTOCOL;
    if (kul->len != usm_auth_key_len(auth)) return USM_ERR_BAD_PARAMETERS;
    if (msg == nullptr || mac_offset > len || len - mac_offset < mac_len)
        return USM_ERR_BAD_PARAMETERS;

    static constexpr uint8_t zeros[USM_MAC_MAX] = {};
    // The inner and outer states hold the key, padded: wiped with the working state.
    usm_hash_ctx ctx[3];
    usm_hash_ctx& outer = ctx[0];
    usm_hash_ctx& inner = ctx[1];
    usm_hash_ctx& state = ctx[2];
    hmac_set_key(&outer, &inner, &state, hash, static_cast<std::size_t>(kul->len), kul->octets);
    hmac_update(&state, hash, mac_offset, msg);
    hmac_update(&state, hash, mac_len, zeros);
    hmac_update(&state, hash, len - mac_offset - mac_len, msg + mac_offset + mac_len);
    hmac_digest(&outer, &inner, &state, hash, hash->digest_size, full);
    usm_wipe(ctx, sizeof ctx);
    return SNMP_OK;
}

}  // namespace

int16_t usm_sign(int16_t auth, const usm_key* kul, const uint8_t* msg, std::size_t len,
                 std::size_t mac_offset, uint8_t* mac) {
    if (mac == nullptr) return USM_ERR_BAD_PARAMETERS;
    uint8_t full[USM_KEY_MAX];
    int16_t rc = hmac_of(auth, kul, msg, len, mac_offset, full);
    if (rc == SNMP_OK) std::memcpy(mac, full, static_cast<std::size_t>(usm_auth_mac_len(auth)));
    usm_wipe(full, sizeof full);
    return rc;
}

bool usm_verify(int16_t auth, const usm_key* kul, const uint8_t* msg, std::size_t len,
                std::size_t mac_offset) {
    uint8_t full[USM_KEY_MAX];
    bool ok = hmac_of(auth, kul, msg, len, mac_offset, full) == SNMP_OK &&
              memeql_sec(full, msg + mac_offset, static_cast<std::size_t>(usm_auth_mac_len(auth)));
    usm_wipe(full, sizeof full);
    return ok;
}
