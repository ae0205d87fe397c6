// Nettle's hashes behind the USM protocols (internal to the library).
#pragma once
#include <nettle/md5.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <cstdint>

// Room for the state of any hash the protocols use (SHA-224 and SHA-384 share the
// contexts of SHA-256 and SHA-512).
union usm_hash_ctx {
    md5_ctx md5;
    sha1_ctx sha1;
    sha256_ctx sha256;
    sha512_ctx sha512;
};

// The hash of an authentication protocol; null for none or unknown.
const nettle_hash* usm_hash(int16_t auth);
