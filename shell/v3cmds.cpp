#include "shell/v3cmds.h"

#include <cstdio>
#include <cstring>
#include "shell/diag.h"
#include "shell/words.h"
#include "snmp/snmperr.h"

namespace {

// The argument without the white space that ends the line.
std::size_t trimmed(const char* arg) {
    // Only the end is cut, so blanks inside a passphrase count: "my pass" and a newline gives 7.
    // White space alone gives 0.
    std::size_t len = std::strlen(arg);
    while (len > 0 && std::strchr(" \t\r\n\v\f", arg[len - 1]) != nullptr) --len;
    return len;
}

bool has_auth_key(const v3_user& u) {
    return u.auth_ku.len > 0;
}

bool has_priv_key(const v3_user& u) {
    return u.priv_ku.len > 0;
}

// The level requests go out with: the one chosen, else what the keys given allow. Any
// change makes the engines' localized keys stale: they are made again at the next query.
void settle(shell_settings* s) {
    v3_user& u = s->v3.session.user;
    // A level chosen with the level command stays whatever keys come or go. Otherwise it follows
    // the keys: none gives noAuthNoPriv, an authentication key alone authNoPriv, both authPriv.
    if (!s->v3.level_set) {
        u.level = !has_auth_key(u)  ? USM_LEVEL_NOAUTH
                  : has_priv_key(u) ? USM_LEVEL_AUTHPRIV
                                    : USM_LEVEL_AUTH;
    }
    v3_session_forget(&s->v3.session);
}

// The protocol word of a key line is never shown: with the words swapped it would be the
// passphrase.
int16_t auth_protocol(const char* name) {
    int16_t auth = usm_auth_by_name(name);
    if (auth < 0)
        diag("unknown authentication protocol (use MD5, SHA, SHA-224, SHA-256, SHA-384 or "
             "SHA-512)\n");
    return auth;
}

int16_t priv_protocol(const char* name) {
    int16_t priv = usm_priv_by_name(name);
    if (priv >= 0 && usm_priv_available(priv)) return priv;
    diag("unknown privacy protocol (use %s)\n", usm_priv_available(USM_PRIV_DES)
                                                    ? "AES, AES-192, AES-256 or DES"
                                                    : "AES, AES-192 or AES-256");
    return -1;
}

int key_failed(int16_t rc) {
    if (rc == USM_ERR_SHORT_PASSPHRASE) {
        diag("passphrase shorter than %zu characters\n", USM_PASSPHRASE_MIN);
    } else {
        diag_snmp_error(rc);
    }
    return -1;
}

// The authentication key. The privacy key is made with the authentication protocol's
// digest: one made with another protocol no longer fits and is dropped.
int set_auth_key(shell_settings* s, const char* protocol, const char* pass, std::size_t len) {
    int16_t auth = auth_protocol(protocol);
    if (auth < 0) return -1;
    v3_user& u = s->v3.session.user;
    int16_t before = u.auth;
    int16_t rc = make_auth_key(&u, auth, pass, len);
    if (rc < 0) return key_failed(rc);
    if (has_priv_key(u) && before != auth) {
        usm_wipe(&u.priv_ku, sizeof u.priv_ku);
        u.priv = USM_PRIV_NONE;
        diag("privacy key dropped: it was made for another authentication protocol\n");
    }
    settle(s);
    return 0;
}

int set_priv_key(shell_settings* s, const char* protocol, const char* pass, std::size_t len) {
    int16_t priv = priv_protocol(protocol);
    if (priv < 0) return -1;
    v3_user& u = s->v3.session.user;
    if (!has_auth_key(u)) {
        diag("no authentication key yet (key auth PROTOCOL PASSPHRASE comes first)\n");
        return -1;
    }
    int16_t rc = make_priv_key(&u, priv, pass, len);
    if (rc < 0) return key_failed(rc);
    settle(s);
    return 0;
}

}  // namespace

key_maker make_auth_key = v3_user_auth_key;
key_maker make_priv_key = v3_user_priv_key;

int cmd_user(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no user specified\n");
        return -1;
    }
    std::size_t len = trimmed(arg);
    if (len > static_cast<std::size_t>(USM_USER_MAX)) {
        diag("user name too long (at most %d characters)\n", USM_USER_MAX);
        return -1;
    }
    v3_user& u = settings->v3.session.user;
    std::memcpy(u.name, arg, len);
    u.name[len] = '\0';
    u.name_len = static_cast<int16_t>(len);
    settle(settings);
    return 0;
}

int cmd_level(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no security level specified\n");
        return -1;
    }
    char name[32] = {};
    std::size_t len = trimmed(arg);
    if (len < sizeof name) std::memcpy(name, arg, len);
    int16_t level = len < sizeof name ? usm_level_by_name(name) : -1;
    if (level < 0) {
        diag("unknown security level %.*s (use noAuthNoPriv, authNoPriv or authPriv)\n",
             static_cast<int>(len), arg);
        return -1;
    }
    settings->v3.session.user.level = level;
    settings->v3.level_set = true;
    settle(settings);
    return 0;
}

int cmd_key(shell_settings* settings, char* arg) {
    std::size_t arg_len = arg != nullptr ? std::strlen(arg) : 0;
    char* rest = arg;
    char* which = arg != nullptr ? take_word(&rest) : nullptr;
    char* protocol = which != nullptr ? take_word(&rest) : nullptr;
    // The passphrase runs to the end of the line, trailing blanks included, as every
    // argument does; only the blanks that separate it from the protocol are no part of it.
    std::size_t len = protocol != nullptr ? std::strlen(rest) : 0;
    bool auth = which != nullptr && std::strcmp(which, "auth") == 0;
    bool priv = which != nullptr && std::strcmp(which, "priv") == 0;
    int rc = -1;
    if ((!auth && !priv) || len == 0) {
        diag("usage: key auth|priv PROTOCOL PASSPHRASE\n");
    } else if (auth) {
        rc = set_auth_key(settings, protocol, rest, len);
    } else {
        rc = set_priv_key(settings, protocol, rest, len);
    }
    // Every word, as a line with its words out of order has the passphrase elsewhere.
    usm_wipe(arg, arg_len);
    return rc;
}

void print_v3_display(const shell_settings* settings) {
    const v3_user& u = settings->v3.session.user;
    std::printf("     version            3\n");
    std::printf("     user               %s\n", u.name_len > 0 ? u.name : "none");
    std::printf("     security level     %s\n", usm_level_name(u.level));
    std::printf("     auth protocol      %s\n",
                usm_auth_name(has_auth_key(u) ? u.auth : USM_AUTH_NONE));
    std::printf("     privacy protocol   %s\n",
                usm_priv_name(has_priv_key(u) ? u.priv : USM_PRIV_NONE));
    std::printf("     max-repetitions    %d\n",
                static_cast<int>(settings->protocol.max_repetitions));
}
