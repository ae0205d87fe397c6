// User-based security model: protocols, keys, message digests and privacy. The hashes,
// HMACs and ciphers are GNU Nettle's; this layer only arranges their inputs.
#pragma once
#include <cstddef>
#include <cstdint>

// Longest authoritative engine ID and user name a message may carry.
inline constexpr int16_t USM_ENGINE_ID_MAX = 32;
inline constexpr int16_t USM_USER_MAX = 32;
// Longest key: an SHA-512 digest.
inline constexpr int16_t USM_KEY_MAX = 64;
// Longest truncated digest carried in msgAuthenticationParameters (HMAC-SHA-512: 48).
inline constexpr int16_t USM_MAC_MAX = 48;
// msgPrivacyParameters of DES and AES: an eight-octet salt.
inline constexpr int16_t USM_SALT_LEN = 8;
// Shortest passphrase a key may be made from.
inline constexpr std::size_t USM_PASSPHRASE_MIN = 8;

// Authentication protocols.
inline constexpr int16_t USM_AUTH_NONE = 0;
inline constexpr int16_t USM_AUTH_MD5 = 1;
inline constexpr int16_t USM_AUTH_SHA = 2;
inline constexpr int16_t USM_AUTH_SHA224 = 3;
inline constexpr int16_t USM_AUTH_SHA256 = 4;
inline constexpr int16_t USM_AUTH_SHA384 = 5;
inline constexpr int16_t USM_AUTH_SHA512 = 6;

// Privacy protocols.
inline constexpr int16_t USM_PRIV_NONE = 0;
inline constexpr int16_t USM_PRIV_DES = 1;
inline constexpr int16_t USM_PRIV_AES = 2;
inline constexpr int16_t USM_PRIV_AES192 = 3;
inline constexpr int16_t USM_PRIV_AES256 = 4;

// Security levels (the msgFlags bits they set: auth 1, priv 2).
inline constexpr int16_t USM_LEVEL_NOAUTH = 0;    // noAuthNoPriv
inline constexpr int16_t USM_LEVEL_AUTH = 1;      // authNoPriv
inline constexpr int16_t USM_LEVEL_AUTHPRIV = 3;  // authPriv

struct usm_key {
    uint8_t octets[USM_KEY_MAX];
    int16_t len;  // octets in use
};

// Protocol names as users type them ("MD5", "SHA", "SHA-256", "AES", "AES-256", "DES"),
// case-insensitive; -1 for an unknown name.
int16_t usm_auth_by_name(const char* name);
int16_t usm_priv_by_name(const char* name);
int16_t usm_level_by_name(const char* name);
// The names shown for a protocol or level; "none" for USM_AUTH_NONE and USM_PRIV_NONE.
const char* usm_auth_name(int16_t auth);
const char* usm_priv_name(int16_t priv);
const char* usm_level_name(int16_t level);

// Octets of the full digest (the key length) and of the truncated MAC; 0 for none or unknown.
int16_t usm_auth_key_len(int16_t auth);
int16_t usm_auth_mac_len(int16_t auth);
// Octets of privacy key material a protocol takes (DES: key and pre-IV); 0 for none.
int16_t usm_priv_key_len(int16_t priv);
// Whether the protocol has a cipher in this build.
bool usm_priv_available(int16_t priv);

// Password to key: the digest of the passphrase repeated to one megabyte.
int16_t usm_password_to_key(int16_t auth, const char* passphrase, std::size_t len, usm_key* ku);
// Localized key: digest of ku, the engine ID and ku again.
int16_t usm_localize_key(int16_t auth, const usm_key* ku, const uint8_t* engine_id,
                         int16_t engine_id_len, usm_key* kul);
// The privacy key of a protocol from a localized key: cut to size, or grown when the
// digest is too short (each extension octet block is the digest of the previous block).
int16_t usm_priv_key(int16_t auth, int16_t priv, const usm_key* kul, usm_key* key);

// HMAC over a message whose authentication parameters (mac_len octets at mac_offset) are
// taken as zeros; the first mac_len octets of the HMAC go to mac.
int16_t usm_sign(int16_t auth, const usm_key* kul, const uint8_t* msg, std::size_t len,
                 std::size_t mac_offset, uint8_t* mac);
// Whether the MAC at mac_offset is the message's (constant-time comparison).
bool usm_verify(int16_t auth, const usm_key* kul, const uint8_t* msg, std::size_t len,
                std::size_t mac_offset);

// Encrypts a scoped PDU: out must hold len + 8 octets; salt receives the privacy
// parameters. salt_seed is the sender's counter, a new value for every message.
int16_t usm_encrypt(int16_t priv, const usm_key* key, int32_t boots, int32_t time,
                    uint64_t salt_seed, const uint8_t* in, std::size_t len, uint8_t* out,
                    std::size_t* out_len, uint8_t (&salt)[USM_SALT_LEN]);
// Decrypts an encrypted PDU into out (room for len octets).
int16_t usm_decrypt(int16_t priv, const usm_key* key, int32_t boots, int32_t time,
                    const uint8_t* salt, int16_t salt_len, const uint8_t* in, std::size_t len,
                    uint8_t* out, std::size_t* out_len);

// Overwrites secrets so that no copy of them outlives its use.
void usm_wipe(void* secret, std::size_t len);
