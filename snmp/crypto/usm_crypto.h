// Nettle's hashes behind the USM protocols (internal to the library). Nettle is loaded on
// first use (snmp/crypto/nettle_load.cpp): its hash and cipher descriptions are looked up there.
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

// A data object (or function) of the loaded Nettle by its symbol name; null where the
// library is missing, lacks any symbol the USM code uses, or name is not one of those.
// The first call loads the library and resolves them all.
const void* usm_nettle_object(const char* name);

// The hash of an authentication protocol into *hash: USM_ERR_NO_PROTOCOL for none or
// unknown, USM_ERR_CRYPTO where Nettle cannot be loaded.
int16_t usm_hash(int16_t auth, const nettle_hash** hash);
