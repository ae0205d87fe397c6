// The shell's commands, one row each: the parser, dispatch, the help text, Tab completion
// and the history filter all read this table, so that a new command is one new row.
#pragma once
#include <cstddef>
#include "shell/settings.h"

enum command_flag : unsigned {
    // The line carries a secret: kept out of every history, its buffers wiped after use, and
    // the process made non-dumpable before it is carried out.
    COMMAND_SECRET = 1u << 0,
    // The argument completes to short variable names.
    COMMAND_SHORT_NAMES = 1u << 1,
    // An argument that begins with an underscore completes as a name below the internet node.
    COMMAND_FULL_NAMES = 1u << 2,
    // Only the first argument is a variable name: the words after it complete to nothing.
    COMMAND_FIRST_ARG_NAME = 1u << 3,
};

struct shell_command {
    const char* word;     // offered by completion
    const char* letters;  // first characters of a line that choose it; "" for none
    const char* help;     // its line of the help text; null when another row's line covers it
    // Carries it out; arg is the rest of the line after the command word, or null.
    // Returns 0, or -1 when the command failed (its message is out). Null for the words
    // the quit test handles before the parser.
    int (*run)(shell_state* state, char* arg);
    unsigned flags;
};

// The rows in the order of the help text.
extern const shell_command shell_commands[];
extern const std::size_t shell_command_count;

// The command that a line beginning with first chooses; null for none.
const shell_command* command_for_letter(char first);
