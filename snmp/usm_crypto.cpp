// Digests and ciphers of the USM protocols, fetched once from libcrypto.
#include "snmp/usm_crypto.h"
#include <openssl/provider.h>
#include "snmp/usm.h"

const EVP_MD* usm_digest(int16_t auth) {
    switch (auth) {
    case USM_AUTH_MD5: return EVP_md5();
    case USM_AUTH_SHA: return EVP_sha1();
    case USM_AUTH_SHA224: return EVP_sha224();
    case USM_AUTH_SHA256: return EVP_sha256();
    case USM_AUTH_SHA384: return EVP_sha384();
    case USM_AUTH_SHA512: return EVP_sha512();
    default: return nullptr;
    }
}

namespace {

// Single DES lives in OpenSSL's legacy provider. It is loaded into a library context of
// its own, so that the process's default context keeps exactly the default algorithms.
const EVP_CIPHER* des_cbc() {
    static const EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
        if (ctx == nullptr) return static_cast<EVP_CIPHER*>(nullptr);
        if (OSSL_PROVIDER_load(ctx, "legacy") == nullptr ||
            OSSL_PROVIDER_load(ctx, "default") == nullptr)
            return static_cast<EVP_CIPHER*>(nullptr);
        return EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
    }();
    return cipher;
}

}  // namespace

const EVP_CIPHER* usm_cipher(int16_t priv) {
    switch (priv) {
    case USM_PRIV_DES: return des_cbc();
    case USM_PRIV_AES: return EVP_aes_128_cfb128();
    case USM_PRIV_AES192: return EVP_aes_192_cfb128();
    case USM_PRIV_AES256: return EVP_aes_256_cfb128();
    default: return nullptr;
    }
}

bool usm_priv_available(int16_t priv) {
    return usm_cipher(priv) != nullptr;
}
