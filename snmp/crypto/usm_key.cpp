// Keys from passphrases: password to key, localization to an engine, privacy key size.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/crypto/usm.h"
#include "snmp/crypto/usm_crypto.h"

namespace {

// The passphrase is repeated over this many octets before it is hashed.
constexpr std::size_t STRETCH_OCTETS = 1048576;
// Octets fed to the digest at a time: whole repetitions of the passphrase, about this many.
constexpr std::size_t CHUNK_TARGET = 4096;

// One digest over the concatenation of up to three pieces; out receives the digest.
void digest_of(const nettle_hash* hash, const uint8_t* a, std::size_t a_len, const uint8_t* b,
               std::size_t b_len, const uint8_t* c, std::size_t c_len, usm_key* out) {
    usm_hash_ctx ctx;
    hash->init(&ctx);
    hash->update(&ctx, a_len, a);
    if (b_len > 0) hash->update(&ctx, b_len, b);
    if (c_len > 0) hash->update(&ctx, c_len, c);
    hash->digest(&ctx, hash->digest_size, out->octets);
    usm_wipe(&ctx, sizeof ctx);
    out->len = static_cast<int16_t>(hash->digest_size);
}

}  // namespace

void usm_wipe(void* secret, std::size_t len) {
    // explicit_bzero: a clear the compiler may not drop as a dead store.
    if (secret != nullptr) ::explicit_bzero(secret, len);
}

int16_t usm_password_to_key(int16_t auth, const char* passphrase, std::size_t len, usm_key* ku) {
    const nettle_hash* hash = nullptr;
    if (int16_t rc = usm_hash(auth, &hash); rc != SNMP_OK) return rc;
    if (ku == nullptr) return USM_ERR_NO_PROTOCOL;
    if (passphrase == nullptr || len < USM_PASSPHRASE_MIN) return USM_ERR_SHORT_PASSPHRASE;
    // A chunk of whole repetitions: every chunk is the same, so it is built once. A
    // passphrase longer than the chunk is its own chunk (RFC 3414 sets no longest one).
    uint8_t chunk[2 * CHUNK_TARGET];
    const uint8_t* piece = reinterpret_cast<const uint8_t*>(passphrase);
    std::size_t chunk_len = len;
    if (len <= CHUNK_TARGET) {
        std::size_t reps = (CHUNK_TARGET + len - 1) / len;
        chunk_len = reps * len;
        for (std::size_t i = 0; i < reps; ++i) std::memcpy(chunk + i * len, passphrase, len);
        piece = chunk;
    }

    usm_hash_ctx ctx;
    hash->init(&ctx);
    for (std::size_t done = 0; done < STRETCH_OCTETS; done += chunk_len) {
        std::size_t n = STRETCH_OCTETS - done < chunk_len ? STRETCH_OCTETS - done : chunk_len;
        hash->update(&ctx, n, piece);
    }
    hash->digest(&ctx, hash->digest_size, ku->octets);
    usm_wipe(&ctx, sizeof ctx);
    if (piece == chunk) usm_wipe(chunk, chunk_len);
    ku->len = static_cast<int16_t>(hash->digest_size);
    return SNMP_OK;
}

int16_t usm_localize_key(int16_t auth, const usm_key* ku, const uint8_t* engine_id,
                         int16_t engine_id_len, usm_key* kul) {
    const nettle_hash* hash = nullptr;
    if (int16_t rc = usm_hash(auth, &hash); rc != SNMP_OK) return rc;
    if (ku == nullptr || kul == nullptr) return USM_ERR_NO_PROTOCOL;
    if (engine_id == nullptr || engine_id_len <= 0 || engine_id_len > USM_ENGINE_ID_MAX)
        return USM_ERR_UNKNOWN_ENGINE;
    if (ku->len != usm_auth_key_len(auth)) return USM_ERR_BAD_PARAMETERS;
    auto ku_len = static_cast<std::size_t>(ku->len);
    usm_key out{};
    digest_of(hash, ku->octets, ku_len, engine_id, static_cast<std::size_t>(engine_id_len),
              ku->octets, ku_len, &out);
    *kul = out;
    usm_wipe(&out, sizeof out);
    return SNMP_OK;
}

int16_t usm_priv_key(int16_t auth, int16_t priv, const usm_key* kul, usm_key* key) {
    const nettle_hash* hash = nullptr;
    int16_t want = usm_priv_key_len(priv);
    if (want == 0 || kul == nullptr || key == nullptr) return USM_ERR_NO_PROTOCOL;
    if (int16_t rc = usm_hash(auth, &hash); rc != SNMP_OK) return rc;
    if (kul->len <= 0 || kul->len > USM_KEY_MAX) return USM_ERR_BAD_PARAMETERS;
    usm_key out{};
    std::memcpy(out.octets, kul->octets, static_cast<std::size_t>(kul->len));
    out.len = kul->len;
    // Too short a digest for the cipher (SHA for AES-256, MD5 for AES-192): append the
    // digest of the last block until the key is long enough.
    usm_key block = *kul;
    while (out.len < want) {
        usm_key next{};
        digest_of(hash, block.octets, static_cast<std::size_t>(block.len), nullptr, 0, nullptr, 0,
                  &next);
        int16_t room = static_cast<int16_t>(USM_KEY_MAX - out.len);
        int16_t take = next.len < room ? next.len : room;
        std::memcpy(out.octets + out.len, next.octets, static_cast<std::size_t>(take));
        out.len = static_cast<int16_t>(out.len + take);
        block = next;
        usm_wipe(&next, sizeof next);
    }
    usm_wipe(&block, sizeof block);
    usm_wipe(out.octets + want, sizeof out.octets - static_cast<std::size_t>(want));
    out.len = want;
    *key = out;
    usm_wipe(&out, sizeof out);
    return SNMP_OK;
}
