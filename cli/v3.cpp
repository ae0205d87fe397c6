// -v 3 of every program: the user and keys from the command line and the environment.
#include <cstdlib>
#include <cstring>
#include "cli/cli.h"
#include "snmp/snmperr.h"
#include "snmp/security/snmpv3.h"

namespace {

constexpr char auth_env[] = "AGENT_AUTH_PASSPHRASE";
constexpr char priv_env[] = "AGENT_PRIV_PASSPHRASE";

// The level the options imply when -l is not given: a passphrase or protocol for
// privacy means authPriv, one for authentication authNoPriv.
int16_t implied_level(const cli_v3_args& v) {
    if (v.priv_pass != nullptr || v.priv >= 0) return USM_LEVEL_AUTHPRIV;
    if (v.auth_pass != nullptr || v.auth >= 0) return USM_LEVEL_AUTH;
    return USM_LEVEL_NOAUTH;
}

// The passphrase of the option, else of the environment; null when neither has one.
char* passphrase(char* given, const char* env) {
    if (given != nullptr) return given;
    return std::getenv(env);
}

int key_failed(int16_t rc, const char* which, FILE* err) {
    if (rc == USM_ERR_SHORT_PASSPHRASE) {
        std::fprintf(err, "the %s passphrase is shorter than %zu characters\n", which,
                     USM_PASSPHRASE_MIN);
    } else {
        print_snmp_error(rc, err);
    }
    return 1;
}

// Makes one key and wipes the passphrase the command line gave.
int make_key(v3_user* user, bool priv, int16_t proto, char* given, const char* env, FILE* err) {
    const char* which = priv ? "privacy" : "authentication";
    char* pass = passphrase(given, env);
    if (pass == nullptr) {
        std::fprintf(err, "security level %s needs %s passphrase (-%c or %s)\n",
                     usm_level_name(user->level), priv ? "a privacy" : "an authentication",
                     priv ? 'X' : 'A', env);
        return 1;
    }
    std::size_t len = std::strlen(pass);
    int16_t rc =
        priv ? v3_user_priv_key(user, proto, pass, len) : v3_user_auth_key(user, proto, pass, len);
    if (given != nullptr) usm_wipe(given, len);
    return rc < 0 ? key_failed(rc, which, err) : 0;
}

// The user and its keys from args into session; 0, or 1 after a message.
int setup_user(const cli_v3_args& v, v3_session* session, FILE* err) {
    if (v.user == nullptr) {
        std::fprintf(err, "-v 3 needs a user name (-u user)\n");
        return 1;
    }
    v3_session_init(session);
    v3_user& user = session->user;
    if (v3_user_name(&user, v.user, v.context != nullptr ? v.context : "") < 0) return 1;
    user.level = v.level >= 0 ? v.level : implied_level(v);
    if (user.level == USM_LEVEL_NOAUTH) return 0;
    int16_t auth = v.auth >= 0 ? v.auth : USM_AUTH_SHA;
    if (make_key(&user, false, auth, v.auth_pass, auth_env, err) != 0) return 1;
    if (user.level == USM_LEVEL_AUTH) return 0;
    int16_t priv = v.priv >= 0 ? v.priv : USM_PRIV_AES;
    return make_key(&user, true, priv, v.priv_pass, priv_env, err);
}

}  // namespace

int cli_v3_setup(cli_args* args, v3_session* session, FILE* err) {
    int rc = setup_user(args->v3, session, err);
    // The keys are made: no passphrase is needed again, used or not.
    cli_wipe_passphrases();
    args->v3.auth_pass = nullptr;
    args->v3.priv_pass = nullptr;
    return rc;
}

int cli_check_v3(cli_args* args, v3_session* session, FILE* err) {
    if (args->version != SNMP_VERSION_3) {
        if (!args->v3.given) return 0;
        std::fprintf(err, "options -u -l -a -A -x -X -n need -v 3\n");
        return 1;
    }
    return cli_v3_setup(args, session, err);
}
