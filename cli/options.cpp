// The options every program shares: one row each, read by the parser and by the help text.
#include <cstring>
#include "cli/cli.h"
#include "snmp/display/format.h"
#include "snmp/security/snmpv3.h"
#include "snmp/crypto/usm.h"

namespace {

// A decimal number from 0 to 32767, digits only; false for anything else.
bool read_count(const char* text, int32_t* value) {
    int32_t v = 0;
    if (text[0] == '\0') return false;
    for (const char* p = text; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > 32767) return false;
    }
    *value = v;
    return true;
}

int bad_count(const char* name, const char* value, FILE* err) {
    std::fprintf(err, "option %s: %s is not a number from 0 to 32767\n", name, value);
    return 1;
}

// Refuses a value that names none of the choices, with the names to use.
int unknown_name(const char* name, const char* kind, const char* value, const char* names,
                 FILE* err) {
    std::fprintf(err, "option %s: unknown %s %s (use %s)\n", name, kind, value, names);
    return 1;
}

int set_community(cli_args* args, const char*, const char* value, FILE*) {
    args->community = value;
    return 0;
}

int set_timeout(cli_args* args, const char* name, const char* value, FILE* err) {
    return read_count(value, &args->timeout) ? 0 : bad_count(name, value, err);
}

int set_retries(cli_args* args, const char* name, const char* value, FILE* err) {
    int32_t retries = 0;
    if (!read_count(value, &retries)) return bad_count(name, value, err);
    args->retries = static_cast<int16_t>(retries);
    return 0;
}

// The versions this program speaks, by their usual names.
int set_snmp_version(cli_args* args, const char*, const char* value, FILE* err) {
    if (std::strcmp(value, "1") == 0) {
        args->version = SNMP_VERSION_1;
    } else if (std::strcmp(value, "2c") == 0) {
        args->version = SNMP_VERSION_2C;
    } else if (std::strcmp(value, "3") == 0) {
        args->version = SNMP_VERSION_3;
    } else {
        std::fprintf(err, "unknown SNMP version %s (use 1, 2c or 3)\n", value);
        return 1;
    }
    return 0;
}

int set_user(cli_args* args, const char* name, const char* value, FILE* err) {
    // An empty name would go out as a user the agent cannot have.
    if (value[0] == '\0') {
        std::fprintf(err, "option %s: no user specified\n", name);
        return 1;
    }
    if (std::strlen(value) > static_cast<std::size_t>(USM_USER_MAX)) {
        std::fprintf(err, "option %s: a user name has at most %d characters\n", name, USM_USER_MAX);
        return 1;
    }
    args->v3.user = value;
    args->v3.given = true;
    return 0;
}

int set_context(cli_args* args, const char* name, const char* value, FILE* err) {
    if (std::strlen(value) > static_cast<std::size_t>(V3_CONTEXT_MAX)) {
        std::fprintf(err, "option %s: a context name has at most %d characters\n", name,
                     V3_CONTEXT_MAX);
        return 1;
    }
    args->v3.context = value;
    args->v3.given = true;
    return 0;
}

int set_level(cli_args* args, const char* name, const char* value, FILE* err) {
    args->v3.level = usm_level_by_name(value);
    args->v3.given = true;
    if (args->v3.level >= 0) return 0;
    return unknown_name(name, "security level", value, "noAuthNoPriv, authNoPriv or authPriv", err);
}

int set_auth(cli_args* args, const char* name, const char* value, FILE* err) {
    args->v3.auth = usm_auth_by_name(value);
    args->v3.given = true;
    if (args->v3.auth >= 0) return 0;
    return unknown_name(name, "authentication protocol", value,
                        "MD5, SHA, SHA-224, SHA-256, SHA-384 or SHA-512", err);
}

int set_priv(cli_args* args, const char* name, const char* value, FILE* err) {
    int16_t priv = usm_priv_by_name(value);
    args->v3.given = true;
    if (priv >= 0 && usm_priv_available(priv)) {
        args->v3.priv = priv;
        return 0;
    }
    const char* list = usm_priv_available(USM_PRIV_DES) ? "AES, AES-192, AES-256 or DES"
                                                        : "AES, AES-192 or AES-256";
    return unknown_name(name, "privacy protocol", value, list, err);
}

// The passphrases are the command line's own storage, so that they can be wiped there
// (cli_parse_args does so once the options are read). A passphrase given again
// replaces the earlier one, whose text is wiped at once: nothing will read it.
void replace_pass(char** held, const char* value) {
    if (*held != nullptr) usm_wipe(*held, std::strlen(*held));
    *held = const_cast<char*>(value);
}

int set_auth_pass(cli_args* args, const char*, const char* value, FILE*) {
    replace_pass(&args->v3.auth_pass, value);
    args->v3.given = true;
    return 0;
}

int set_priv_pass(cli_args* args, const char*, const char* value, FILE*) {
    replace_pass(&args->v3.priv_pass, value);
    args->v3.given = true;
    return 0;
}

// Net-SNMP's output forms, letters as snmpcmd(1) has them; given again, the letters add up.
int set_output(cli_args* args, const char* name, const char* value, FILE* err) {
    char bad = 0;
    if (!display::read_letters(value, &args->output, &bad)) {
        std::fprintf(err, "option %s: %s\n", name, display::letter_refusal(bad).c_str());
        return 1;
    }
    cli_output_forms = args->output;
    return 0;
}

int set_help(cli_args* args, const char*, const char*, FILE*) {
    args->action = CLI_HELP;
    return 0;
}

int set_version(cli_args* args, const char*, const char*, FILE*) {
    args->action = CLI_VERSION;
    return 0;
}

}  // namespace

const cli_option cli_options[] = {
    // Only "-c" itself counts, and the community is always the next argument.
    {"-c", OPTION_NEXT, "community", "community sent with the request (default public)",
     set_community},
    {"-t", OPTION_JOINED, "seconds", "seconds for the send and each wait, 0 to 32767 (default 60)",
     set_timeout},
    {"-r", OPTION_JOINED, "retries", "attempts after a receive time-out, 0 to 32767 (default 0)",
     set_retries},
    {"-v", OPTION_JOINED, "version", "SNMP version of the request: 1, 2c or 3 (default 1)",
     set_snmp_version},
    {"-u", OPTION_JOINED, "user", "SNMPv3 user name", set_user},
    {"-l", OPTION_JOINED, "level",
     "noAuthNoPriv, authNoPriv or authPriv (default: from -a -A -x -X)", set_level},
    {"-a", OPTION_JOINED, "protocol",
     "MD5, SHA, SHA-224, SHA-256, SHA-384 or SHA-512 (default SHA)", set_auth},
    {"-A", OPTION_JOINED, "passphrase", "authentication passphrase (else $AGENT_AUTH_PASSPHRASE)",
     set_auth_pass},
    {"-x", OPTION_JOINED, "protocol", "AES, AES-192, AES-256 or DES (default AES)", set_priv},
    {"-X", OPTION_JOINED, "passphrase", "privacy passphrase (else $AGENT_PRIV_PASSPHRASE)",
     set_priv_pass},
    {"-n", OPTION_JOINED, "context", "SNMPv3 context name (default empty)", set_context},
    {"-O", OPTION_JOINED, "letters", "print as Net-SNMP does; letters nfsSvqQetxabUT (snmpcmd(1))",
     set_output},
    {"-h", OPTION_FLAG, nullptr, "print this help and exit", set_help},
    {"--help", OPTION_FLAG, nullptr, nullptr, set_help},
    {"-V", OPTION_FLAG, nullptr, "print the version and exit", set_version},
    {"--version", OPTION_FLAG, nullptr, nullptr, set_version},
};
const int cli_option_count = sizeof cli_options / sizeof cli_options[0];
