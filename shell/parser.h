// The command language: quit test, command codes and their argument, numbers.
#pragma once
#include <cstdint>

enum command_code {
    CMD_NONE = 0,  // not a command
    CMD_HELP = 1,
    CMD_AGENT = 2,
    CMD_QUERY = 3,
    CMD_COMMUNITY = 4,
    CMD_TIMEOUT = 5,
    CMD_MQUERY = 6,
    CMD_RETRY = 7,
    CMD_NOTHING = 8,  // never produced by the parser; does nothing
    CMD_DISPLAY = 9,
    CMD_NEXT = 10,
    CMD_VERSION = 11,
    CMD_BULK = 12,
    CMD_USER = 13,
    CMD_LEVEL = 14,
    CMD_KEY = 15,
};

struct parsed_command {
    command_code code;
    char* arg;  // rest of the line after the command word, or null
};

// True when the line ends the shell: after leading white space an 'e' or "qui".
bool is_quit(const char* line);
// Finds the command of a line by its first character and the argument after the first
// blank. Returns false (code CMD_NONE) for a line that is no command.
bool parse_command(char* line, parsed_command* out);

// True for a line that carries a secret (a `key` command): it is kept out of every
// history, and its buffer is wiped after use.
bool is_secret_line(const char* line);

// A decimal number read in the manner of atoi: blanks and TABs, a sign, digits.
struct number_text {
    bool in_range;  // the value fits a signed 16-bit number
    int16_t value;  // valid when in_range; 0 for text without digits
};
number_text read_short(const char* text);
