// Password to key and key localization, octet for octet; protocol tables; key sizes.
#include <gtest/gtest.h>
#include <cstring>
#include "snmp/snmperr.h"
#include "tests/usm/usm_helpers.h"

namespace {

// Follows a passphrase on its way to a privacy key: it becomes a key of digest size, an engine ID
// localizes that key, and the localized key is cut or extended to suit a cipher. The table holds
// the expected hex for the first two stages, one row per digest. Each stage works on the result of
// the one before, so the tests stop at once when a stage they build on fails. Name lookups and the
// size tables are checked separately at the end.
struct key_case {
    int16_t auth;
    const char* ku;   // password to key of "maplesyrup"
    const char* kul;  // localized to example_engine
};

// MD5 and SHA: RFC 3414's published examples (A.3). SHA-2: the same inputs through an
// independent implementation (Python's hashlib), so that both sides of the table differ.
const key_case key_cases[] = {
    {USM_AUTH_MD5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
    {USM_AUTH_SHA, "9fb5cc0381497b3793528939ff788d5d79145211",
     "6695febc9288e36282235fc7151f128497b38f3f"},
    {USM_AUTH_SHA224, "282a5867ee9aac639ad59df9572c7d3ac0fbc13a905b6df07dbbf00b",
     "0bd8827c6e29f8065e08e09237f177e410f69b90e1782be682075674"},
    {USM_AUTH_SHA256, "ab51014d1e077f6017df2b12bee5f5aa72993177e9bb569c4dff5a4ca0b4afac",
     "8982e0e549e866db361a6b625d84cccc11162d453ee8ce3a6445c2d6776f0f8b"},
    {USM_AUTH_SHA384,
     "e06eccdf2c68a06ed034723c9c26e0db3b669e1e2efed49150b55377a2e98f383c86fb836857444654b287c93f"
     "51ff64",
     "3b298f16164a11184279d5432bf169e2d2a48307de02b3d3f7e2b4f36eb6f0455a53689a3937eea07319a633d2"
     "ccba78"},
    {USM_AUTH_SHA512,
     "7e4396de5aadc77be853819b98c9406265b3a9c37cc3176569847a4e4f6fba63dd3a73d04924d31a63f95a601f"
     "9385af6be4ed1b37f87d040f7c6ed6f8d38a91",
     "22a5a36cedfcc085807a128d7bc6c2382167ad6c0dbc5fdff856740f3d84c099ad1ea87a8db096714d9788bd54"
     "4047c9021e4229ce27e4c0a69250adfcffbb0b"},
};

TEST(UsmKey, PasswordToKeyAndLocalizationMatchTheExamples) {
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(usm_auth_name(c.auth));
        usm_key ku{}, kul{};
        ASSERT_EQ(usm_password_to_key(c.auth, "maplesyrup", 10, &ku), SNMP_OK);
        EXPECT_EQ(key_octets(ku), from_hex(c.ku));
        ASSERT_EQ(usm_localize_key(c.auth, &ku, example_engine.data(),
                                   static_cast<int16_t>(example_engine.size()), &kul),
                  SNMP_OK);
        EXPECT_EQ(key_octets(kul), from_hex(c.kul));
        // Localizing keeps the digest's size, from 16 octets for MD5 to 64 for SHA-512.
        EXPECT_EQ(kul.len, usm_auth_key_len(c.auth));
    }
}

TEST(UsmKey, PassphraseLengthIsChecked) {
    usm_key ku{};
    EXPECT_EQ(usm_password_to_key(USM_AUTH_SHA, "short", 5, &ku), USM_ERR_SHORT_PASSPHRASE);
    // Seven octets are refused and eight accepted, which pins the minimum at 8.
    EXPECT_EQ(usm_password_to_key(USM_AUTH_SHA, "1234567", 7, &ku), USM_ERR_SHORT_PASSPHRASE);
    EXPECT_EQ(usm_password_to_key(USM_AUTH_SHA, "12345678", 8, &ku), SNMP_OK);
    // The length is acceptable here, so the refusal is about the protocol alone.
    EXPECT_EQ(usm_password_to_key(USM_AUTH_NONE, "12345678", 8, &ku), USM_ERR_NO_PROTOCOL);
    // A passphrase that does not divide the megabyte evenly: the repetition is cut mid-way.
    std::string odd(997, 'x');
    odd[3] = 'y';
    // The 1048576 octets hold 1051 whole copies of 997 octets and 729 octets of one more.
    EXPECT_EQ(usm_password_to_key(USM_AUTH_MD5, odd.c_str(), odd.size(), &ku), SNMP_OK);
}

TEST(UsmKey, LocalizationRefusesBadEngineIds) {
    usm_key ku{}, kul{};
    ASSERT_EQ(usm_password_to_key(USM_AUTH_MD5, "maplesyrup", 10, &ku), SNMP_OK);
    // One octet more than the limit, so that the excessive length passed below still describes
    // real memory.
    uint8_t id[USM_ENGINE_ID_MAX + 1] = {};
    EXPECT_EQ(usm_localize_key(USM_AUTH_MD5, &ku, id, 0, &kul), USM_ERR_UNKNOWN_ENGINE);
    EXPECT_EQ(usm_localize_key(USM_AUTH_MD5, &ku, id, USM_ENGINE_ID_MAX + 1, &kul),
              USM_ERR_UNKNOWN_ENGINE);
    // A key of another protocol's size is refused rather than hashed.
    EXPECT_EQ(usm_localize_key(USM_AUTH_SHA, &ku, id, 5, &kul), USM_ERR_BAD_PARAMETERS);
}

// usm_priv_key is told the authentication protocol as well, because a key that is too short is
// extended with that protocol's hash. kul stays the source throughout, while key is overwritten by
// each call.
TEST(UsmKey, PrivacyKeysAreCutOrGrownToTheCipher) {
    usm_key ku{}, kul{}, key{};
    ASSERT_EQ(usm_password_to_key(USM_AUTH_SHA, "maplesyrup", 10, &ku), SNMP_OK);
    ASSERT_EQ(usm_localize_key(USM_AUTH_SHA, &ku, example_engine.data(), 12, &kul), SNMP_OK);
    octets full = key_octets(kul);

    ASSERT_EQ(usm_priv_key(USM_AUTH_SHA, USM_PRIV_AES, &kul, &key), SNMP_OK);
    // AES takes the first 16 of SHA's 20 octets and leaves the last four unused.
    EXPECT_EQ(key_octets(key), octets(full.begin(), full.begin() + 16));
    ASSERT_EQ(usm_priv_key(USM_AUTH_SHA, USM_PRIV_DES, &kul, &key), SNMP_OK);
    EXPECT_EQ(key.len, 16);

    // SHA's 20 octets are too few for AES-256: the key goes on with the digest of the
    // localized key.
    ASSERT_EQ(usm_priv_key(USM_AUTH_SHA, USM_PRIV_AES256, &kul, &key), SNMP_OK);
    ASSERT_EQ(key.len, 32);
    EXPECT_EQ(octets(key.octets, key.octets + 20), full);
    // 32 less 20 leaves 12 octets to fill, so only the first 12 of the digest's 20 are used.
    EXPECT_EQ(octets(key.octets + 20, key.octets + 32),
              from_hex("505e07eb9af25568fa1f5dbe"));  // SHA-1 of the localized key
}

TEST(UsmProto, NamesAndSizes) {
    struct row {
        const char* name;
        int16_t auth;
        int16_t key_len;
        int16_t mac_len;
    };
    // key_len equals the digest size, and mac_len is the shorter part of the digest that a message
    // carries, such as 24 of 32 octets for SHA-256. The lower-case sha must be found as readily as
    // the names in capitals.
    const row rows[] = {
        {"MD5", USM_AUTH_MD5, 16, 12},        {"sha", USM_AUTH_SHA, 20, 12},
        {"SHA-224", USM_AUTH_SHA224, 28, 16}, {"SHA-256", USM_AUTH_SHA256, 32, 24},
        {"SHA-384", USM_AUTH_SHA384, 48, 32}, {"SHA-512", USM_AUTH_SHA512, 64, 48},
    };
    for (const row& r : rows) {
        EXPECT_EQ(usm_auth_by_name(r.name), r.auth) << r.name;
        EXPECT_EQ(usm_auth_key_len(r.auth), r.key_len) << r.name;
        EXPECT_EQ(usm_auth_mac_len(r.auth), r.mac_len) << r.name;
    }
    // An unknown name gives -1, and so does an empty one.
    EXPECT_EQ(usm_auth_by_name("SHA1"), -1);
    EXPECT_EQ(usm_auth_by_name(""), -1);
    EXPECT_EQ(usm_priv_by_name("aes"), USM_PRIV_AES);
    EXPECT_EQ(usm_priv_by_name("AES-192"), USM_PRIV_AES192);
    EXPECT_EQ(usm_priv_by_name("AES-256"), USM_PRIV_AES256);
    EXPECT_EQ(usm_priv_by_name("DES"), USM_PRIV_DES);
    EXPECT_EQ(usm_priv_by_name("3DES"), -1);
    EXPECT_EQ(usm_level_by_name("authpriv"), USM_LEVEL_AUTHPRIV);
    EXPECT_EQ(usm_level_by_name("noAuthNoPriv"), USM_LEVEL_NOAUTH);
    // auth is the beginning of authpriv but is not taken for it: a name has to match in full.
    EXPECT_EQ(usm_level_by_name("auth"), -1);
    EXPECT_STREQ(usm_auth_name(USM_AUTH_NONE), "none");
    EXPECT_STREQ(usm_priv_name(USM_PRIV_AES256), "AES-256");
}

}  // namespace
