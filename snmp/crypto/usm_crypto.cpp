// Nettle's hashes of the USM authentication protocols, looked up in the loaded library.
#include "snmp/crypto/usm_crypto.h"
#include "snmp/snmperr.h"
#include "snmp/crypto/usm.h"

namespace {

// Nettle's symbol of the hash of a protocol; null for none or unknown.
const char* hash_symbol(int16_t auth) {
    switch (auth) {
    case USM_AUTH_MD5: return "nettle_md5";
    case USM_AUTH_SHA: return "nettle_sha1";
    case USM_AUTH_SHA224: return "nettle_sha224";
    case USM_AUTH_SHA256: return "nettle_sha256";
    case USM_AUTH_SHA384: return "nettle_sha384";
    case USM_AUTH_SHA512: return "nettle_sha512";
    default: return nullptr;
    }
}

}  // namespace

int16_t usm_hash(int16_t auth, const nettle_hash** hash) {
    const char* symbol = hash_symbol(auth);
    if (symbol == nullptr) return USM_ERR_NO_PROTOCOL;
    *hash = static_cast<const nettle_hash*>(usm_nettle_object(symbol));
    return *hash != nullptr ? SNMP_OK : USM_ERR_CRYPTO;
}
