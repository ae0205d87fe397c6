// The command line of every program: options in any order, then the agent and the operands.
#include <cstdlib>
#include <cstring>
#include "cli/cli.h"
#include "snmp/security/snmpv3.h"
#include "snmp/crypto/usm.h"

namespace {

// The program whose command line is read; set by cli_parse_args for the parse's length.
const cli_program* reading = nullptr;

void usage_line(FILE* err) {
    std::fputs(reading->usage, err);
}

int wrong_count(int count, FILE* err) {
    std::fprintf(err, "wrong number of command line arguments %d\n", count);
    usage_line(err);
    return 1;
}

int refused(FILE* err) {
    usage_line(err);
    return 1;
}

// The program's own "-C" letters at argv[*at]; steps *at past them and a value they took.
int take_letters(int argc, char* const* argv, int* at, cli_args* args, FILE* err) {
    const char* next = *at + 1 < argc ? argv[*at + 1] : nullptr;
    bool took_next = false;
    if (reading->own_letters(args, argv[*at] + 2, next, &took_next, err) != 0) return refused(err);
    *at += took_next ? 2 : 1;
    return 0;
}

// True when the count of arguments after the agent fits the program.
bool operands_fit(int count) {
    return count >= reading->min_operands &&
           (reading->max_operands < 0 || count <= reading->max_operands);
}

// The option an argument stands for, or null. A flag matches its whole text; an option
// with a value matches by its first two characters ("-cxyz" is "-c", "-t5" is "-t").
const cli_option* find_option(const char* arg) {
    for (int i = 0; i < cli_option_count; i++) {
        const cli_option* o = &cli_options[i];
        bool match = o->value == OPTION_FLAG ? std::strcmp(arg, o->name) == 0
                                             : std::strncmp(arg, o->name, 2) == 0;
        if (match) return o;
    }
    return nullptr;
}

// Applies the option at argv[*at] and steps *at past it and its value; 0, or 1 after
// the messages.
int take_option(const cli_option* o, int argc, char* const* argv, int* at, cli_args* args,
                FILE* err) {
    const char* arg = argv[*at];
    const char* value = nullptr;
    if (o->value == OPTION_JOINED && arg[2] != '\0') {
        value = arg + 2;
    } else if (o->value != OPTION_FLAG) {
        if (*at + 1 >= argc) {
            std::fprintf(err, "option %s needs a value (%s)\n", o->name, o->value_name);
            return refused(err);
        }
        value = argv[++*at];
    }
    ++*at;
    return o->set(args, o->name, value, err) != 0 ? refused(err) : 0;
}

// Copies of the passphrases the command line gave. Their arguments are wiped once the
// options are read, so that no other user reads them in /proc/PID/cmdline during the wait;
// the copies last until cli_wipe_passphrases (the keys are made) or the exit.
char* held_pass[2];

void wipe_text(char* text) {
    if (text != nullptr) usm_wipe(text, std::strlen(text));
}

void drop_held() {
    for (char*& p : held_pass) {
        if (p == nullptr) continue;
        wipe_text(p);
        std::free(p);
        p = nullptr;
    }
}

// Moves the passphrase argument *pass into held: a copy in memory, the argument wiped.
// False when memory for the copy ran out (the argument is wiped all the same).
bool hold(char** pass, char*& held) {
    if (*pass == nullptr) return true;
    std::size_t len = std::strlen(*pass);
    held = static_cast<char*>(std::malloc(len + 1));
    if (held != nullptr) std::memcpy(held, *pass, len + 1);
    usm_wipe(*pass, len);
    *pass = held;
    return held != nullptr;
}

// Wipes every passphrase argument; with keep, copies those of args first and points args
// at the copies. 0, or 1 after a message when memory for a copy ran out.
int hold_passphrases(cli_args* args, bool keep, FILE* err) {
    static bool registered = false;
    drop_held();
    if (!registered) registered = std::atexit(drop_held) == 0;
    if (!keep) {
        wipe_text(args->v3.auth_pass);
        wipe_text(args->v3.priv_pass);
        args->v3.auth_pass = nullptr;
        args->v3.priv_pass = nullptr;
        return 0;
    }
    bool ok = hold(&args->v3.auth_pass, held_pass[0]);
    ok = hold(&args->v3.priv_pass, held_pass[1]) && ok;
    if (ok) return 0;
    std::fprintf(err, "out of memory for the passphrases\n");
    drop_held();
    args->v3.auth_pass = nullptr;
    args->v3.priv_pass = nullptr;
    return 1;
}

// The options, the agent and the operands into args; 0, or 1 after the messages.
int read_args(int argc, char* const* argv, cli_args* args, FILE* err) {
    // Help and version stand alone; a lone other argument is a wrong count.
    const cli_option* only = argc == 2 ? find_option(argv[1]) : nullptr;
    if (only != nullptr && only->value == OPTION_FLAG)
        return only->set(args, only->name, nullptr, err);
    if (argc - 2 < reading->min_operands) return wrong_count(argc - 1, err);
    int at = 1;
    while (at < argc && argv[at][0] == '-') {
        if (reading->own_letters != nullptr && std::strncmp(argv[at], "-C", 2) == 0) {
            if (take_letters(argc, argv, &at, args, err) != 0) return 1;
            continue;
        }
        const cli_option* o = find_option(argv[at]);
        if (o == nullptr) {
            std::fprintf(err, "unknown option %s\n", argv[at]);
            return refused(err);
        }
        if (take_option(o, argc, argv, &at, args, err) != 0) return 1;
    }
    // Help and version with further arguments are taken as given, the rest unused.
    if (args->action != CLI_RUN) return 0;
    if (argc - at < 1 || !operands_fit(argc - at - 1)) return wrong_count(argc - at, err);
    args->agent = argv[at];
    args->variables = argv + at + 1;
    args->variable_count = argc - at - 1;
    return 0;
}

}  // namespace

void cli_wipe_passphrases() {
    drop_held();
}

int cli_parse_args(const cli_program* program, int argc, char* const* argv, cli_args* args,
                   FILE* err) {
    reading = program;
    args->action = CLI_RUN;
    args->community = "public";
    args->timeout = cli_timeout;
    args->retries = cli_retries;
    args->version = SNMP_VERSION_1;
    args->v3 = cli_v3_args{nullptr, -1, -1, nullptr, -1, nullptr, nullptr, false};
    args->agent = nullptr;
    args->variables = nullptr;
    args->output = 0;
    cli_output_forms = 0;
    args->variable_count = 0;
    int rc = read_args(argc, argv, args, err);
    reading = nullptr;
    // Only a query that goes ahead makes keys; otherwise the arguments are just wiped.
    bool keep = rc == 0 && args->action == CLI_RUN;
    return hold_passphrases(args, keep, err) != 0 ? 1 : rc;
}
