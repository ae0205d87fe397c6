#include "shell/parser.h"

#include <cstring>

namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

const char* skip_white(const char* p) {
    while (is_white(*p)) ++p;
    return p;
}

}  // namespace

bool is_quit(const char* line) {
    const char* p = skip_white(line);
    // Any word starting with e quits, while q needs "qui", which keeps "query" a command.
    return *p == 'e' || std::strncmp(p, "qui", 3) == 0;
}

bool parse_command(char* line, parsed_command* out) {
    out->command = command_for_letter(line[0]);
    out->arg = nullptr;
    if (out->command == nullptr) return false;
    // Only a blank ends the command word; a TAB is part of it.
    char* blank = std::strchr(line, ' ');
    if (blank != nullptr) {
        char* arg = blank + 1;
        while (is_white(*arg)) ++arg;
        if (*arg != '\0') out->arg = arg;
    }
    return true;
}

bool is_secret_line(const char* line) {
    const shell_command* command = command_for_letter(*skip_white(line));
    return command != nullptr && (command->flags & COMMAND_SECRET) != 0;
}

number_text read_short(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Accumulate with a ceiling so that long digit runs cannot overflow.
    constexpr long ceiling = 100000;
    long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // For "1234567" the value stops growing at 123456, which the range check below then
        // refuses.
        if (magnitude < ceiling) magnitude = magnitude * 10 + (*p - '0');
    }
    long value = negative ? -magnitude : magnitude;
    // -32768 passes and 32768 does not. Text without digits reads as 0, and anything after the
    // digits is ignored.
    if (value < INT16_MIN || value > INT16_MAX) return {false, 0};
    return {true, static_cast<int16_t>(value)};
}
