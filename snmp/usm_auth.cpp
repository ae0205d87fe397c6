// HMAC-MD5-96, HMAC-SHA-96 and the HMAC-SHA-2 protocols over whole messages.
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/params.h>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/usm.h"
#include "snmp/usm_crypto.h"

namespace {

// The HMAC of msg with its MAC field read as zeros, in three updates (the message itself
// stays untouched). full receives the whole HMAC.
int16_t hmac_of(int16_t auth, const usm_key* kul, const uint8_t* msg, std::size_t len,
                std::size_t mac_offset, uint8_t (&full)[USM_KEY_MAX]) {
    const EVP_MD* md = usm_digest(auth);
    auto mac_len = static_cast<std::size_t>(usm_auth_mac_len(auth));
    if (md == nullptr || kul == nullptr) return USM_ERR_NO_PROTOCOL;
    if (kul->len != usm_auth_key_len(auth)) return USM_ERR_BAD_PARAMETERS;
    if (msg == nullptr || mac_offset > len || len - mac_offset < mac_len)
        return USM_ERR_BAD_PARAMETERS;

    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = hmac != nullptr ? EVP_MAC_CTX_new(hmac) : nullptr;
    char* digest_name = const_cast<char*>(EVP_MD_get0_name(md));
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_end(),
    };
    static constexpr uint8_t zeros[USM_MAC_MAX] = {};
    std::size_t out_len = 0;
    bool ok = ctx != nullptr &&
              EVP_MAC_init(ctx, kul->octets, static_cast<std::size_t>(kul->len), params) == 1 &&
              EVP_MAC_update(ctx, msg, mac_offset) == 1 &&
              EVP_MAC_update(ctx, zeros, mac_len) == 1 &&
              EVP_MAC_update(ctx, msg + mac_offset + mac_len, len - mac_offset - mac_len) == 1 &&
              EVP_MAC_final(ctx, full, &out_len, sizeof full) == 1 && out_len >= mac_len;
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(hmac);
    return ok ? SNMP_OK : USM_ERR_CRYPTO;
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
              CRYPTO_memcmp(full, msg + mac_offset,
                            static_cast<std::size_t>(usm_auth_mac_len(auth))) == 0;
    usm_wipe(full, sizeof full);
    return ok;
}
