// The command language: quit test, the command of a line and its argument, numbers.
#pragma once
#include <cstdint>
#include "shell/command_table.h"

struct parsed_command {
    const shell_command* command;  // the row of the command table; null for no command
    char* arg;                     // rest of the line after the command word, or null
};

// True when the line ends the shell: after leading white space an 'e' or "qui".
bool is_quit(const char* line);
// Finds the command of a line by its first character and the argument after the first
// blank. Returns false (command null) for a line that is no command.
bool parse_command(char* line, parsed_command* out);

// True for a line that carries a secret (a command marked COMMAND_SECRET, whose letter
// may follow leading white space here, as a mistyped line holds the secret all the same):
// it is kept out of every history, and its buffer is wiped after use.
bool is_secret_line(const char* line);

// A decimal number read in the manner of atoi: blanks and TABs, a sign, digits.
struct number_text {
    bool in_range;  // the value fits a signed 16-bit number
    int16_t value;  // valid when in_range; 0 for text without digits
};
number_text read_short(const char* text);
