// Privacy: CFB128-AES (RFC 3826, with 192- and 256-bit keys alike) and CBC-DES (RFC 3414).
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/des.h>
#include <nettle/nettle-meta.h>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/crypto/usm.h"
#include "snmp/crypto/usm_crypto.h"

namespace {

constexpr std::size_t DES_BLOCK = DES_BLOCK_SIZE;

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

// DES through Nettle's generic cipher interface, as its AES ciphers come. The weak-key
// answer of des_set_key is no failure: the key is the one the protocol derives.
void des_key(void* ctx, const uint8_t* key) {
    des_set_key(static_cast<des_ctx*>(ctx), key);
}
void des_encrypt_blocks(const void* ctx, std::size_t len, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), len, dst, src);
}
void des_decrypt_blocks(const void* ctx, std::size_t len, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), len, dst, src);
}
const nettle_cipher des_cipher = {"des",   sizeof(des_ctx), DES_BLOCK_SIZE,     DES_KEY_SIZE,
                                  des_key, des_key,         des_encrypt_blocks, des_decrypt_blocks};

// Nettle's symbol of the AES cipher of a protocol; null for DES, none or unknown.
const char* aes_symbol(int16_t priv) {
    switch (priv) {
    case USM_PRIV_AES: return "nettle_aes128";
    case USM_PRIV_AES192: return "nettle_aes192";
    case USM_PRIV_AES256: return "nettle_aes256";
    default: return nullptr;
    }
}

// The cipher of a protocol into *c: USM_ERR_NO_PROTOCOL for none or unknown,
// USM_ERR_CRYPTO where Nettle cannot be loaded (DES too: its functions are Nettle's).
int16_t cipher_of(int16_t priv, const nettle_cipher** c) {
    const char* symbol = aes_symbol(priv);
    if (symbol == nullptr && priv != USM_PRIV_DES) return USM_ERR_NO_PROTOCOL;
    // The DES functions are reachable once the library is: the AES-128 object stands for it.
    const void* aes = usm_nettle_object(symbol != nullptr ? symbol : "nettle_aes128");
    if (aes == nullptr) return USM_ERR_CRYPTO;
    *c = symbol != nullptr ? static_cast<const nettle_cipher*>(aes) : &des_cipher;
    return SNMP_OK;
}

// Room for the key schedule of any of the ciphers.
union cipher_ctx {
    aes128_ctx aes128;
    aes192_ctx aes192;
    aes256_ctx aes256;
    des_ctx des;
};

// One pass of the cipher over len octets (a whole number of blocks for DES); s->iv is
// used up. DES runs in CBC; AES in CFB, which enciphers in both directions.
int16_t run_cipher(int16_t priv, cipher_setup* s, bool encrypt, const uint8_t* in, std::size_t len,
                   uint8_t* out) {
    const nettle_cipher* c = nullptr;
    if (int16_t rc = cipher_of(priv, &c); rc != SNMP_OK) return rc;
    cipher_ctx ctx;
    if (priv != USM_PRIV_DES) {
        c->set_encrypt_key(&ctx, s->key);
        (encrypt ? cfb_encrypt : cfb_decrypt)(&ctx, c->encrypt, c->block_size, s->iv, len, out, in);
    } else if (encrypt) {
        c->set_encrypt_key(&ctx, s->key);
        cbc_encrypt(&ctx, c->encrypt, c->block_size, s->iv, len, out, in);
    } else {
        c->set_decrypt_key(&ctx, s->key);
        cbc_decrypt(&ctx, c->decrypt, c->block_size, s->iv, len, out, in);
    }
    usm_wipe(&ctx, sizeof ctx);  // the key schedule
    return SNMP_OK;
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
    int16_t rc = run_cipher(priv, &s, true, source, total, out);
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
    int16_t rc = run_cipher(priv, &s, false, in, len, out);
    usm_wipe(&s, sizeof s);
    if (rc == USM_ERR_CRYPTO) return rc;
    if (rc != SNMP_OK) return USM_ERR_DECRYPTION;
    *out_len = len;
    return SNMP_OK;
}

bool usm_priv_available(int16_t priv) {
    // Every protocol is Nettle's: known is available (asking loads no library).
    return priv == USM_PRIV_DES || aes_symbol(priv) != nullptr;
}
