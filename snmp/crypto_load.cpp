// libcrypto, loaded when the first SNMPv3 operation calls into it. Loading it with the
// program costs every run, version 1 and 2c ones included, more processor time than a
// whole one-shot query (its relocations and start-up code, about 0.6 ms); so the library
// is not linked, and each libcrypto function that the USM code calls is defined here with
// OpenSSL's own declaration and forwards to the loaded library. Where the library cannot
// be loaded, each function answers as OpenSSL does for a failure (null, 0), so that the
// USM code reports the operation as failed.
#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <cstring>

namespace {

#define CRYPTO_TEXT(x) #x
#define CRYPTO_SONAME(major) "libcrypto.so." CRYPTO_TEXT(major)

// The library this build was compiled against, by its shared-object name.
void* crypto_library() {
    static void* handle = ::dlopen(CRYPTO_SONAME(OPENSSL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    return handle;
}

void* crypto_entry(const char* name) {
    void* lib = crypto_library();
    return lib != nullptr ? ::dlsym(lib, name) : nullptr;
}

}  // namespace

// Defines name with the parameters of its OpenSSL declaration: the loaded function is
// looked up once and called with args; without it, the result is fallback.
#define CRYPTO_FORWARD(ret, name, params, args, fallback)                                          \
    extern "C" ret name params {                                                                   \
        static auto* const real = reinterpret_cast<decltype(&name)>(crypto_entry(#name));          \
        if (real == nullptr) return fallback;                                                      \
        return real args;                                                                          \
    }

// Digests and their contexts.
CRYPTO_FORWARD(const EVP_MD*, EVP_md5, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_MD*, EVP_sha1, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_MD*, EVP_sha224, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_MD*, EVP_sha256, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_MD*, EVP_sha384, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_MD*, EVP_sha512, (void), (), nullptr)
CRYPTO_FORWARD(const char*, EVP_MD_get0_name, (const EVP_MD* md), (md), nullptr)
CRYPTO_FORWARD(EVP_MD_CTX*, EVP_MD_CTX_new, (void), (), nullptr)
CRYPTO_FORWARD(void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx), void())
CRYPTO_FORWARD(int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
               (ctx, type, impl), 0)
CRYPTO_FORWARD(int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt),
               0)
CRYPTO_FORWARD(int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s),
               (ctx, md, s), 0)

// HMAC through the MAC interface, and its parameters.
CRYPTO_FORWARD(EVP_MAC*, EVP_MAC_fetch,
               (OSSL_LIB_CTX * libctx, const char* algorithm, const char* properties),
               (libctx, algorithm, properties), nullptr)
CRYPTO_FORWARD(void, EVP_MAC_free, (EVP_MAC * mac), (mac), void())
CRYPTO_FORWARD(EVP_MAC_CTX*, EVP_MAC_CTX_new, (EVP_MAC * mac), (mac), nullptr)
CRYPTO_FORWARD(void, EVP_MAC_CTX_free, (EVP_MAC_CTX * ctx), (ctx), void())
CRYPTO_FORWARD(int, EVP_MAC_init,
               (EVP_MAC_CTX * ctx, const unsigned char* key, size_t keylen,
                const OSSL_PARAM params[]),
               (ctx, key, keylen, params), 0)
CRYPTO_FORWARD(int, EVP_MAC_update, (EVP_MAC_CTX * ctx, const unsigned char* data, size_t datalen),
               (ctx, data, datalen), 0)
CRYPTO_FORWARD(int, EVP_MAC_final,
               (EVP_MAC_CTX * ctx, unsigned char* out, size_t* outl, size_t outsize),
               (ctx, out, outl, outsize), 0)
CRYPTO_FORWARD(OSSL_PARAM, OSSL_PARAM_construct_utf8_string,
               (const char* key, char* buf, size_t bsize), (key, buf, bsize), OSSL_PARAM{})
CRYPTO_FORWARD(OSSL_PARAM, OSSL_PARAM_construct_end, (void), (), OSSL_PARAM{})

// Ciphers, their contexts, and the library context for the legacy provider (DES).
CRYPTO_FORWARD(const EVP_CIPHER*, EVP_aes_128_cfb128, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_CIPHER*, EVP_aes_192_cfb128, (void), (), nullptr)
CRYPTO_FORWARD(const EVP_CIPHER*, EVP_aes_256_cfb128, (void), (), nullptr)
CRYPTO_FORWARD(EVP_CIPHER*, EVP_CIPHER_fetch,
               (OSSL_LIB_CTX * ctx, const char* algorithm, const char* properties),
               (ctx, algorithm, properties), nullptr)
CRYPTO_FORWARD(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), (), nullptr)
CRYPTO_FORWARD(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c), void())
CRYPTO_FORWARD(int, EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX * c, int pad), (c, pad), 0)
CRYPTO_FORWARD(int, EVP_CipherInit_ex,
               (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                const unsigned char* key, const unsigned char* iv, int enc),
               (ctx, cipher, impl, key, iv, enc), 0)
CRYPTO_FORWARD(int, EVP_CipherUpdate,
               (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in,
                int inl),
               (ctx, out, outl, in, inl), 0)
CRYPTO_FORWARD(int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl),
               (ctx, outm, outl), 0)
CRYPTO_FORWARD(OSSL_LIB_CTX*, OSSL_LIB_CTX_new, (void), (), nullptr)
CRYPTO_FORWARD(OSSL_PROVIDER*, OSSL_PROVIDER_load, (OSSL_LIB_CTX * ctx, const char* name),
               (ctx, name), nullptr)

// Comparison. Without the library a comparison never matches.
CRYPTO_FORWARD(int, CRYPTO_memcmp, (const void* in_a, const void* in_b, size_t len),
               (in_a, in_b, len), 1)

// Clearing needs no library: the C library's own clear, which the compiler may not drop,
// so that wiping a session that never used SNMPv3 does not load libcrypto.
extern "C" void OPENSSL_cleanse(void* ptr, size_t len) {
    ::explicit_bzero(ptr, len);
}
