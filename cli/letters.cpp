// What the programs' -C letters share: a letter's value and the numbers they take.
#include "cli/cli.h"

const char* cli_letter_value(const char* rest, const char* next, bool* took_next) {
    if (rest[0] != '\0') return rest;
    *took_next = next != nullptr;
    return next;
}

bool cli_letter_number(const char* text, int32_t* value) {
    int32_t v = 0;
    if (text == nullptr || text[0] == '\0') return false;
    for (const char* p = text; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > 65535) return false;
    }
    *value = v;
    return true;
}
