// GNU Nettle, loaded when the first SNMPv3 operation calls into it. Linking it statically
// would keep the distribution's security updates out of the programs; linking it
// dynamically costs every run, version 1 and 2c ones included, the loading and relocation
// of a library they never call. So the library is not linked: each Nettle function the USM
// code calls is defined here with Nettle's own declaration and forwards to the library,
// opened by its shared-object name on first use; its data objects (the hash and cipher
// descriptions) are looked up by name. Every function and object is resolved when the
// library is loaded: where the library cannot be loaded, or lacks any one of them (a
// partial or foreign libnettle.so.8 earlier on the search path), none is taken, the
// objects are missing, the USM code reports a crypto error before it sends anything, and
// no function is reached. A library taken in part could send a MAC never computed, or a
// request meant to be enciphered in plaintext.
#include <dlfcn.h>
#include <cstring>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/des.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include "snmp/crypto/usm_crypto.h"

#ifndef NETTLE_SONAME
#define NETTLE_SONAME "libnettle.so.8"
#endif

namespace {

// Every symbol the USM code reaches: the functions forwarded below, then the hash and
// cipher descriptions (snmp/crypto/usm_crypto.cpp, snmp/crypto/usm_priv.cpp).
constexpr const char* nettle_symbols[] = {
    "nettle_hmac_set_key", "nettle_hmac_update", "nettle_hmac_digest", "nettle_memeql_sec",
    "nettle_des_set_key",  "nettle_des_encrypt", "nettle_des_decrypt", "nettle_cbc_encrypt",
    "nettle_cbc_decrypt",  "nettle_cfb_encrypt", "nettle_cfb_decrypt", "nettle_md5",
    "nettle_sha1",         "nettle_sha224",      "nettle_sha256",      "nettle_sha384",
    "nettle_sha512",       "nettle_aes128",      "nettle_aes192",      "nettle_aes256",
};
constexpr std::size_t nettle_symbol_count = sizeof nettle_symbols / sizeof nettle_symbols[0];

// The addresses of nettle_symbols, all of them or none.
struct nettle_table {
    void* address[nettle_symbol_count];
};

nettle_table load_nettle() {
    nettle_table table{};
    // The library this build was compiled against, by its shared-object name.
    void* lib = ::dlopen(NETTLE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return table;
    for (std::size_t i = 0; i < nettle_symbol_count; i++) {
        table.address[i] = ::dlsym(lib, nettle_symbols[i]);
        if (table.address[i] != nullptr) continue;
        ::dlclose(lib);
        return nettle_table{};
    }
    return table;  // the library stays loaded for the life of the process
}

const nettle_table& nettle() {
    static const nettle_table table = load_nettle();
    return table;
}

}  // namespace

const void* usm_nettle_object(const char* name) {
    for (std::size_t i = 0; i < nettle_symbol_count; i++) {
        if (std::strcmp(name, nettle_symbols[i]) == 0) return nettle().address[i];
    }
    return nullptr;  // not one of the symbols resolved at load
}

// Defines name with the parameters of its Nettle declaration: the loaded function is looked
// up once and called with args; without it, the result is fallback.
#define NETTLE_FORWARD(ret, name, params, args, fallback)                                          \
    extern "C" ret name params {                                                                   \
        static auto* const real =                                                                  \
            reinterpret_cast<decltype(&name)>(const_cast<void*>(usm_nettle_object(#name)));        \
        if (real == nullptr) return fallback;                                                      \
        return real args;                                                                          \
    }

// HMAC over any of the hashes.
NETTLE_FORWARD(void, nettle_hmac_set_key,
               (void* outer, void* inner, void* state, const struct nettle_hash* hash,
                size_t length, const uint8_t* key),
               (outer, inner, state, hash, length, key), void())
NETTLE_FORWARD(void, nettle_hmac_update,
               (void* state, const struct nettle_hash* hash, size_t length, const uint8_t* data),
               (state, hash, length, data), void())
NETTLE_FORWARD(void, nettle_hmac_digest,
               (const void* outer, const void* inner, void* state, const struct nettle_hash* hash,
                size_t length, uint8_t* digest),
               (outer, inner, state, hash, length, digest), void())

// Comparison in constant time. Without the library a comparison never matches.
NETTLE_FORWARD(int, nettle_memeql_sec, (const void* a, const void* b, size_t n), (a, b, n), 0)

// DES, and the CBC and CFB modes: the two DES functions share one declaration, the four
// mode functions another.
#define NETTLE_DES_FORWARD(name)                                                                   \
    NETTLE_FORWARD(void, name,                                                                     \
                   (const struct des_ctx* ctx, size_t length, uint8_t* dst, const uint8_t* src),   \
                   (ctx, length, dst, src), void())
#define NETTLE_MODE_FORWARD(name)                                                                  \
    NETTLE_FORWARD(void, name,                                                                     \
                   (const void* ctx, nettle_cipher_func* f, size_t block_size, uint8_t* iv,        \
                    size_t length, uint8_t* dst, const uint8_t* src),                              \
                   (ctx, f, block_size, iv, length, dst, src), void())

NETTLE_FORWARD(int, nettle_des_set_key, (struct des_ctx * ctx, const uint8_t* key), (ctx, key), 0)
NETTLE_DES_FORWARD(nettle_des_encrypt)
NETTLE_DES_FORWARD(nettle_des_decrypt)
NETTLE_MODE_FORWARD(nettle_cbc_encrypt)
NETTLE_MODE_FORWARD(nettle_cbc_decrypt)
NETTLE_MODE_FORWARD(nettle_cfb_encrypt)
NETTLE_MODE_FORWARD(nettle_cfb_decrypt)
