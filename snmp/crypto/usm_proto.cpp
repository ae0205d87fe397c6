// Names and sizes of the USM authentication and privacy protocols.
#include <strings.h>
#include "snmp/crypto/usm.h"

namespace {

struct auth_entry {
    int16_t id;
    const char* name;
    int16_t key_len;  // full digest
    int16_t mac_len;  // what the message carries
};

// RFC 3414 (MD5, SHA) and RFC 7860 (SHA-2): the truncated lengths are fixed per protocol.
constexpr auth_entry auth_table[] = {
    {USM_AUTH_MD5, "MD5", 16, 12},        {USM_AUTH_SHA, "SHA", 20, 12},
    {USM_AUTH_SHA224, "SHA-224", 28, 16}, {USM_AUTH_SHA256, "SHA-256", 32, 24},
    {USM_AUTH_SHA384, "SHA-384", 48, 32}, {USM_AUTH_SHA512, "SHA-512", 64, 48},
};

struct priv_entry {
    int16_t id;
    const char* name;
    int16_t key_len;
};

constexpr priv_entry priv_table[] = {
    {USM_PRIV_DES, "DES", 16},
    {USM_PRIV_AES, "AES", 16},
    {USM_PRIV_AES192, "AES-192", 24},
    {USM_PRIV_AES256, "AES-256", 32},
};

struct level_entry {
    int16_t id;
    const char* name;
};

constexpr level_entry level_table[] = {
    {USM_LEVEL_NOAUTH, "noAuthNoPriv"},
    {USM_LEVEL_AUTH, "authNoPriv"},
    {USM_LEVEL_AUTHPRIV, "authPriv"},
};

const auth_entry* auth_of(int16_t auth) {
    for (const auth_entry& e : auth_table)
        if (e.id == auth) return &e;
    return nullptr;
}

const priv_entry* priv_of(int16_t priv) {
    for (const priv_entry& e : priv_table)
        if (e.id == priv) return &e;
    return nullptr;
}

// The one lookup by name of all three tables.
template <typename Entry, std::size_t N>
int16_t by_name(const Entry (&table)[N], const char* name) {
    if (name == nullptr) return -1;
    for (const Entry& e : table)
        if (strcasecmp(e.name, name) == 0) return e.id;
    return -1;
}

}  // namespace

int16_t usm_auth_by_name(const char* name) {
    return by_name(auth_table, name);
}

int16_t usm_priv_by_name(const char* name) {
    return by_name(priv_table, name);
}

int16_t usm_level_by_name(const char* name) {
    return by_name(level_table, name);
}

const char* usm_auth_name(int16_t auth) {
    const auth_entry* e = auth_of(auth);
    return e != nullptr ? e->name : "none";
}

const char* usm_priv_name(int16_t priv) {
    const priv_entry* e = priv_of(priv);
    return e != nullptr ? e->name : "none";
}

const char* usm_level_name(int16_t level) {
    for (const level_entry& e : level_table)
        if (e.id == level) return e.name;
    return "noAuthNoPriv";
}

int16_t usm_auth_key_len(int16_t auth) {
    const auth_entry* e = auth_of(auth);
    return e != nullptr ? e->key_len : 0;
}

int16_t usm_auth_mac_len(int16_t auth) {
    const auth_entry* e = auth_of(auth);
    return e != nullptr ? e->mac_len : 0;
}

int16_t usm_priv_key_len(int16_t priv) {
    const priv_entry* e = priv_of(priv);
    return e != nullptr ? e->key_len : 0;
}
