#include "shell/command_table.h"

#include <cstring>
#include "shell/diag.h"
#include "shell/outputcmd.h"
#include "shell/query.h"
#include "shell/setcmds.h"
#include "shell/setvar.h"
#include "shell/texts.h"
#include "shell/v3cmds.h"

namespace {

int run_help(shell_state*, char*) {
    print_help();
    return 0;
}

int run_agent(shell_state* state, char* arg) {
    return cmd_agent(&state->settings, arg);
}

int run_community(shell_state* state, char* arg) {
    return cmd_community(&state->settings, arg);
}

int run_display(shell_state* state, char*) {
    print_display(&state->settings);
    return 0;
}

int run_mquery(shell_state* state, char* arg) {
    return mquery(state, arg);
}

int run_next(shell_state* state, char* arg) {
    return next(state, arg);
}

int run_query(shell_state* state, char* arg) {
    if (arg == nullptr) {
        diag("no variable specified for query\n(did you mean exit?)\n");
        return -1;
    }
    return query(state, arg);
}

int run_retry(shell_state* state, char* arg) {
    return cmd_retry(&state->settings, arg);
}

int run_timeout(shell_state* state, char* arg) {
    return cmd_timeout(&state->settings, arg);
}

int run_version(shell_state* state, char* arg) {
    return cmd_version(&state->settings, arg);
}

int run_bulk(shell_state* state, char* arg) {
    return cmd_bulk(&state->settings, arg);
}

int run_user(shell_state* state, char* arg) {
    return cmd_user(&state->settings, arg);
}

int run_level(shell_state* state, char* arg) {
    return cmd_level(&state->settings, arg);
}

int run_key(shell_state* state, char* arg) {
    return cmd_key(&state->settings, arg);
}

int run_set(shell_state* state, char* arg) {
    return set_variable(state, arg);
}

constexpr unsigned NAMES = COMMAND_SHORT_NAMES | COMMAND_FULL_NAMES;

}  // namespace

// The help lines down to the quit line are the shell's original text, typing errors and
// TABs included; the commands added since follow it, in the order they came.
const shell_command shell_commands[] = {
    {"help", "?h", "? or help                     print this message\n", run_help, 0},
    {"agent", "a", "agent machine                 set machine to be queried(same as gateway)\n",
     run_agent, 0},
    {"community", "c", "community community_name      set community name\n", run_community, 0},
    {"display", "d", "display                       display settings\n", run_display, 0},
    {"gateway", "g", "gateway machine               set machine to be queried (same as agent\n",
     run_agent, 0},
    {"mquery", "m", "mquery variable_class\t      query for a variable class\n", run_mquery, NAMES},
    // next puts the name prefix before every name, so short names make no sense after it.
    {"next", "n", "next                          query for next variable\n", run_next,
     COMMAND_FULL_NAMES},
    {"query", "q", "query variable                query for this variable\n", run_query, NAMES},
    {"retry", "r", "retry maxretries\t      retry maxtries times\n", run_retry, 0},
    {"timeout", "t", "timeout <integer>\t      set timeout to <integer>\n", run_timeout, 0},
    {"quit", "", "^Z, quit, or exit             quit\n", nullptr, 0},
    {"exit", "", nullptr, nullptr, 0},
    {"version", "v", "version 1|2c|3                set the SNMP version of the requests\n",
     run_version, 0},
    {"bulk", "b", "bulk max_repetitions          set the max-repetitions of a bulk walk\n",
     run_bulk, 0},
    {"user", "u", "user user_name                set the SNMPv3 user\n", run_user, 0},
    {"level", "l", "level security_level          set the SNMPv3 security level\n", run_level, 0},
    {"key", "k", "key auth|priv protocol pass   make an SNMPv3 key from a passphrase\n", run_key,
     COMMAND_SECRET},
    {"set", "s", "set variable type value       set a variable (types i u t a o s x d n b)\n",
     run_set, NAMES | COMMAND_FIRST_ARG_NAME},
    {"output", "o", "output [letters]              print as Net-SNMP does, letters as -O's\n",
     cmd_output, 0},
};
const std::size_t shell_command_count = sizeof shell_commands / sizeof shell_commands[0];

namespace {

// The row of each first character, found once: every line asks.
struct letter_index {
    const shell_command* row[256] = {};
    letter_index() {
        for (const shell_command& command : shell_commands) {
            if (command.run == nullptr) continue;
            for (const char* p = command.letters; *p != '\0'; ++p)
                row[static_cast<unsigned char>(*p)] = &command;
        }
    }
};

}  // namespace

const shell_command* command_for_letter(char first) {
    static const letter_index index;
    return index.row[static_cast<unsigned char>(first)];
}
