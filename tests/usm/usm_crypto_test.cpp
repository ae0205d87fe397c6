// Digests and privacy: known answers, and what must be refused.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "snmp/snmperr.h"
#include "tests/usm/usm_helpers.h"

namespace {

// Runs the signing, encryption and wiping calls on keys of predictable octets and compares the
// results with stored hex or with the input itself. A key is a run of 0, 1, 2 and so on, copied
// into a zeroed usm_key whose array must be large enough, as no bound is checked here. What one
// call produces goes to its counterpart: a MAC is put back into the message to be verified, and a
// salt goes with its ciphertext into decryption.
usm_key key_of(const octets& o) {
    usm_key k{};
    std::memcpy(k.octets, o.data(), o.size());
    k.len = static_cast<int16_t>(o.size());
    return k;
}

octets counting(std::size_t n) {
    octets o(n);
    for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<uint8_t>(i);
    return o;
}

const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";

// HMACs computed by Python's hmac module over the text with the MAC field zeroed.
TEST(UsmAuth, DigestTakesTheMacFieldAsZeros) {
    struct row {
        int16_t auth;
        std::size_t key_len;
        const char* mac;
    };
    const row rows[] = {
        {USM_AUTH_MD5, 16, "87dee368899f6a31ee63f997"},
        {USM_AUTH_SHA256, 32, "ae8cd63e51915d338e3d4486a52cf958cac6567f42df7b03"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(usm_auth_name(r.auth));
        usm_key k = key_of(counting(r.key_len));
        octets msg(text.begin(), text.end());
        uint8_t mac[USM_MAC_MAX] = {};
        // The field still holds text at this point, 56789abcdefg for MD5, while the expected MAC
        // was computed over zeros, so a match shows that the old content is ignored.
        ASSERT_EQ(usm_sign(r.auth, &k, msg.data(), msg.size(), 5, mac), SNMP_OK);
        auto mac_len = static_cast<std::size_t>(usm_auth_mac_len(r.auth));
        EXPECT_EQ(octets(mac, mac + mac_len), from_hex(r.mac));
        // Whatever the field held, the MAC is the same; placed in it, it verifies.
        std::memcpy(msg.data() + 5, mac, mac_len);
        EXPECT_TRUE(usm_verify(r.auth, &k, msg.data(), msg.size(), 5));
        // The last octet lies past the field, which ends before offset 17 for MD5 and 29 for
        // SHA-256, so this changes signed data and not the MAC.
        msg.back() ^= 1;
        EXPECT_FALSE(usm_verify(r.auth, &k, msg.data(), msg.size(), 5));
    }
}

TEST(UsmAuth, RefusesFieldsOutsideTheMessage) {
    usm_key k = key_of(counting(16));
    octets msg(20, 0);
    uint8_t mac[USM_MAC_MAX];
    // An MD5 MAC takes 12 octets, so in a message of 20 the last offset that fits is 8; from 9 it
    // would run one octet over.
    EXPECT_EQ(usm_sign(USM_AUTH_MD5, &k, msg.data(), msg.size(), 9, mac), USM_ERR_BAD_PARAMETERS);
    EXPECT_FALSE(usm_verify(USM_AUTH_MD5, &k, msg.data(), msg.size(), 19));
    EXPECT_FALSE(usm_verify(USM_AUTH_MD5, &k, msg.data(), msg.size(), 1000));
    usm_key wrong = key_of(counting(20));  // an SHA-sized key for MD5
    EXPECT_EQ(usm_sign(USM_AUTH_MD5, &wrong, msg.data(), msg.size(), 0, mac),
              USM_ERR_BAD_PARAMETERS);
}

// Known answers from the openssl command: AES-128-CFB with IV = boots 1, time 2, salt;
// DES-CBC with IV = pre-IV XOR (boots 7, counter 9) over the zero-padded text.
TEST(UsmPriv, AesAndDesKnownAnswers) {
    struct row {
        int16_t priv;
        int32_t boots, time;
        uint64_t seed;
        const char* plain;
        const char* salt;
        const char* cipher;
    };
    // The AES salt is the seed, high octet first; the DES salt is boots 7 and then 9, four octets
    // each. AES turns 29 octets into 29, while DES pads 28 to 32, the next multiple of 8.
    const row rows[] = {
        {USM_PRIV_AES, 1, 2, 0x0102030405060708ULL, "The scoped PDU, 29 octets....",
         "0102030405060708", "bb29a07d7d7945d841d371ff45fcd473a211d12b13e94cd9c241c617b5"},
        {USM_PRIV_DES, 7, 99, 9, "The scoped PDU, 29 octets...", "0000000700000009",
         "b3dfebcfdf4b9839cfe3d0cdc9563bc8945d6d6321c513e381cf1de6ef0ffddc"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(usm_priv_name(r.priv));
        // The skip leaves the whole test, not just this row, so DES has to come after the AES row
        // to keep that one checked.
        if (!usm_priv_available(r.priv)) GTEST_SKIP() << "no DES in this crypto library";
        usm_key k = key_of(counting(16));
        std::size_t len = std::strlen(r.plain);
        uint8_t out[64] = {}, salt[USM_SALT_LEN] = {}, back[64] = {};
        std::size_t n = 0, m = 0;
        ASSERT_EQ(usm_encrypt(r.priv, &k, r.boots, r.time, r.seed,
                              reinterpret_cast<const uint8_t*>(r.plain), len, out, &n, salt),
                  SNMP_OK);
        EXPECT_EQ(octets(salt, salt + 8), from_hex(r.salt));
        EXPECT_EQ(octets(out, out + n), from_hex(r.cipher));
        ASSERT_EQ(usm_decrypt(r.priv, &k, r.boots, r.time, salt, 8, out, n, back, &m), SNMP_OK);
        // Only len octets are compared, since the DES ciphertext also covers four octets of
        // padding.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), len), r.plain);
    }
}

TEST(UsmPriv, AesWithLongerKeysRoundTrips) {
    for (int16_t priv : {USM_PRIV_AES192, USM_PRIV_AES256}) {
        usm_key k = key_of(counting(static_cast<std::size_t>(usm_priv_key_len(priv))));
        const uint8_t plain[5] = {1, 2, 3, 4, 5};
        uint8_t out[16], back[16], salt[USM_SALT_LEN];
        std::size_t n = 0, m = 0;
        ASSERT_EQ(usm_encrypt(priv, &k, 3, 4, 77, plain, 5, out, &n, salt), SNMP_OK);
        ASSERT_EQ(n, 5u);
        ASSERT_EQ(usm_decrypt(priv, &k, 3, 4, salt, 8, out, n, back, &m), SNMP_OK);
        EXPECT_EQ(octets(back, back + m), octets(plain, plain + 5));
        // Another engine time gives another IV: the plaintext does not come back.
        ASSERT_EQ(usm_decrypt(priv, &k, 3, 5, salt, 8, out, n, back, &m), SNMP_OK);
        // The decryption above still returns SNMP_OK: a wrong IV cannot be noticed from the
        // ciphertext, so only the octets tell.
        EXPECT_NE(octets(back, back + m), octets(plain, plain + 5));
    }
}

// Refused are a salt of 7 octets, a null salt, and a DES length of 13, which is no multiple of the
// 8-octet block. A key of 8 octets where AES takes 16 has a different error, USM_ERR_NO_PROTOCOL.
TEST(UsmPriv, DecryptionRefusesWhatCannotBeCiphertext) {
    usm_key k = key_of(counting(16));
    uint8_t in[16] = {}, out[16], salt[USM_SALT_LEN] = {};
    std::size_t n = 0;
    EXPECT_EQ(usm_decrypt(USM_PRIV_AES, &k, 0, 0, salt, 7, in, 16, out, &n), USM_ERR_DECRYPTION);
    EXPECT_EQ(usm_decrypt(USM_PRIV_AES, &k, 0, 0, nullptr, 8, in, 16, out, &n), USM_ERR_DECRYPTION);
    if (usm_priv_available(USM_PRIV_DES)) {
        EXPECT_EQ(usm_decrypt(USM_PRIV_DES, &k, 0, 0, salt, 8, in, 13, out, &n),
                  USM_ERR_DECRYPTION);
    }
    usm_key short_key = key_of(counting(8));
    EXPECT_EQ(usm_decrypt(USM_PRIV_AES, &short_key, 0, 0, salt, 8, in, 16, out, &n),
              USM_ERR_NO_PROTOCOL);
}

// All octets but the first start out nonzero, and sizeof k takes in len as well as the array.
TEST(UsmWipe, LeavesZeros) {
    usm_key k = key_of(counting(32));
    usm_wipe(&k, sizeof k);
    for (uint8_t o : k.octets) EXPECT_EQ(o, 0);
    EXPECT_EQ(k.len, 0);
}

}  // namespace
