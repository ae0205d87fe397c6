// GNU Nettle, loaded when the first SNMPv3 operation calls into it. Linking it statically
// would keep the distribution's security updates out of the programs; linking it
// dynamically costs every run, version 1 and 2c ones included, the loading and relocation
// of a library they never call. So the library is not linked: each Nettle function the USM
// code calls is defined here with Nettle's own declaration and forwards to the library,
// opened by its shared-object name on first use; its data objects (the hash and cipher
// descriptions) are looked up by name. Where the library cannot be loaded, the objects are
// missing (the USM code then reports a crypto error) and no function is reached.
#include <dlfcn.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/des.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include "snmp/usm_crypto.h"

#ifndef NETTLE_SONAME
#define NETTLE_SONAME "libnettle.so.8"
#endif

namespace {

// The library this build was compiled against, by its shared-object name.
void* nettle_library() {
    static void* const handle = ::dlopen(NETTLE_SONAME, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

}  // namespace

const void* usm_nettle_object(const char* name) {
    void* lib = nettle_library();
    return lib != nullptr ? ::dlsym(lib, name) : nullptr;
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
