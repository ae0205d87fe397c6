// The manager's USM user: name, context, protocols and the keys made from passphrases.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/security/v3sec.h"

namespace {

// Copies text into a field of max octets and its NUL; false when it does not fit.
bool copy_text(char* field, int16_t max, int16_t* len, const char* text) {
    std::size_t n = text != nullptr ? std::strlen(text) : 0;
    if (n > static_cast<std::size_t>(max)) return false;
    if (n > 0) std::memcpy(field, text, n);
    field[n] = '\0';
    *len = static_cast<int16_t>(n);
    return true;
}

}  // namespace

int16_t v3_user_name(v3_user* user, const char* name, const char* context) {
    if (user == nullptr) return USM_ERR_BAD_PARAMETERS;
    if (!copy_text(user->name, USM_USER_MAX, &user->name_len, name) ||
        !copy_text(user->context, V3_CONTEXT_MAX, &user->context_len, context))
        return USM_ERR_BAD_PARAMETERS;
    return SNMP_OK;
}

int16_t v3_user_auth_key(v3_user* user, int16_t auth, const char* passphrase, std::size_t len) {
    if (user == nullptr) return USM_ERR_BAD_PARAMETERS;
    usm_key ku{};
    int16_t rc = usm_password_to_key(auth, passphrase, len, &ku);
    if (rc == SNMP_OK) {
        user->auth = auth;
        user->auth_ku = ku;
    }
    usm_wipe(&ku, sizeof ku);
    return rc;
}

int16_t v3_user_priv_key(v3_user* user, int16_t priv, const char* passphrase, std::size_t len) {
    if (user == nullptr) return USM_ERR_BAD_PARAMETERS;
    if (usm_priv_key_len(priv) == 0) return USM_ERR_NO_PROTOCOL;
    if (!usm_priv_available(priv)) return USM_ERR_NO_PROTOCOL;
    // The privacy key is stretched with the authentication protocol's digest.
    usm_key ku{};
    int16_t rc = usm_password_to_key(user->auth, passphrase, len, &ku);
    if (rc == SNMP_OK) {
        user->priv = priv;
        user->priv_ku = ku;
    }
    usm_wipe(&ku, sizeof ku);
    return rc;
}

bool v3_user_ready(const v3_user* user) {
    if (user == nullptr) return false;
    bool auth_ok = usm_auth_key_len(user->auth) > 0 && user->auth_ku.len > 0;
    bool priv_ok = usm_priv_key_len(user->priv) > 0 && user->priv_ku.len > 0;
    switch (user->level) {
    case USM_LEVEL_NOAUTH: return true;
    case USM_LEVEL_AUTH: return auth_ok;
    case USM_LEVEL_AUTHPRIV: return auth_ok && priv_ok;
    default: return false;
    }
}

void v3_user_wipe(v3_user* user) {
    if (user == nullptr) return;
    usm_wipe(&user->auth_ku, sizeof user->auth_ku);
    usm_wipe(&user->priv_ku, sizeof user->priv_ku);
}
