// libcrypto objects behind the USM protocols (internal to the library).
#pragma once
#include <openssl/evp.h>
#include <cstdint>

// The digest of an authentication protocol; null for none or unknown.
const EVP_MD* usm_digest(int16_t auth);
// The cipher of a privacy protocol; null for none, unknown, or not offered by the library.
const EVP_CIPHER* usm_cipher(int16_t priv);
