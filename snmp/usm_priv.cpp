// Privacy: CFB128-AES (RFC 3826, with 192- and 256-bit keys alike) and CBC-DES (RFC 3414).
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/usm.h"
#include "snmp/usm_crypto.h"

namespace {

constexpr std::size_t DES_BLOCK = 8;

void put_be32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// Cipher key and IV of one message. AES: the key's first octets, IV = boots, time, salt.
// DES: the first eight octets, IV = the last eight (pre-IV) XOR the salt.
struct cipher_setup {
    uint8_t iv[16];
    const uint8_t* key;
};

bool setup(int16_t priv, const usm_key* key, int32_t boots, int32_t time, const uint8_t* salt,
           cipher_setup* s) {
    if (key == nullptr || key->len < usm_priv_key_len(priv)) return false;
    s->key = key->octets;
    if (priv == USM_PRIV_DES) {
        for (std::size_t i = 0; i < DES_BLOCK; ++i) s->iv[i] = key->octets[DES_BLOCK + i] ^ salt[i];
        return true;
    }
    put_be32(s->iv, static_cast<uint32_t>(boots));
    put_be32(s->iv + 4, static_cast<uint32_t>(time));
    std::memcpy(s->iv + 8, salt, USM_SALT_LEN);
    return true;
}

// One pass of the cipher over len octets (a whole number of blocks for DES).
int16_t run_cipher(int16_t priv, const cipher_setup& s, bool encrypt, const uint8_t* in,
                   std::size_t len, uint8_t* out) {
    const EVP_CIPHER* cipher = usm_cipher(priv);
    if (cipher == nullptr) return USM_ERR_NO_PROTOCOL;
    if (len > 0x7FFFFFFF) return USM_ERR_BAD_PARAMETERS;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) return USM_ERR_CRYPTO;
    int n = 0, tail = 0;
    bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, s.key, s.iv, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out, &n, in, static_cast<int>(len)) == 1 &&
              EVP_CipherFinal_ex(ctx, out + n, &tail) == 1 &&
              static_cast<std::size_t>(n + tail) == len;
    EVP_CIPHER_CTX_free(ctx);  // clears the key schedule
    return ok ? SNMP_OK : USM_ERR_CRYPTO;
}

}  // namespace

int16_t usm_encrypt(int16_t priv, const usm_key* key, int32_t boots, int32_t time,
                    uint64_t salt_seed, const uint8_t* in, std::size_t len, uint8_t* out,
                    std::size_t* out_len, uint8_t (&salt)[USM_SALT_LEN]) {
    if (in == nullptr || out == nullptr || out_len == nullptr) return USM_ERR_BAD_PARAMETERS;
    if (priv == USM_PRIV_DES) {
        // The salt is the engine's boots and the sender's own counter.
        put_be32(salt, static_cast<uint32_t>(boots));
        put_be32(salt + 4, static_cast<uint32_t>(salt_seed));
    } else {
        put_be32(salt, static_cast<uint32_t>(salt_seed >> 32));
        put_be32(salt + 4, static_cast<uint32_t>(salt_seed));
    }
    cipher_setup s{};
    if (!setup(priv, key, boots, time, salt, &s)) return USM_ERR_NO_PROTOCOL;
    std::size_t total = len;
    const uint8_t* source = in;
    if (priv == USM_PRIV_DES && len % DES_BLOCK != 0) {
        // DES takes whole blocks: the scoped PDU is padded, and the padding ignored on receipt.
        total = len + DES_BLOCK - len % DES_BLOCK;
        std::memmove(out, in, len);
        std::memset(out + len, 0, total - len);
        source = out;
    }
    int16_t rc = run_cipher(priv, s, true, source, total, out);
    usm_wipe(&s, sizeof s);
    if (rc == SNMP_OK) *out_len = total;
    return rc;
}

int16_t usm_decrypt(int16_t priv, const usm_key* key, int32_t boots, int32_t time,
                    const uint8_t* salt, int16_t salt_len, const uint8_t* in, std::size_t len,
                    uint8_t* out, std::size_t* out_len) {
    if (in == nullptr || out == nullptr || out_len == nullptr) return USM_ERR_BAD_PARAMETERS;
    if (salt == nullptr || salt_len != USM_SALT_LEN) return USM_ERR_DECRYPTION;
    if (priv == USM_PRIV_DES && len % DES_BLOCK != 0) return USM_ERR_DECRYPTION;
    cipher_setup s{};
    if (!setup(priv, key, boots, time, salt, &s)) return USM_ERR_NO_PROTOCOL;
    int16_t rc = run_cipher(priv, s, false, in, len, out);
    usm_wipe(&s, sizeof s);
    if (rc != SNMP_OK) return USM_ERR_DECRYPTION;
    *out_len = len;
    return SNMP_OK;
}
