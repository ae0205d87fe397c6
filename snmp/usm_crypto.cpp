// Nettle's hashes of the USM authentication protocols.
#include "snmp/usm_crypto.h"
#include "snmp/usm.h"

const nettle_hash* usm_hash(int16_t auth) {
    switch (auth) {
    case USM_AUTH_MD5: return &nettle_md5;
    case USM_AUTH_SHA: return &nettle_sha1;
    case USM_AUTH_SHA224: return &nettle_sha224;
    case USM_AUTH_SHA256: return &nettle_sha256;
    case USM_AUTH_SHA384: return &nettle_sha384;
    case USM_AUTH_SHA512: return &nettle_sha512;
    default: return nullptr;
    }
}
