// Character tests and name comparisons as the C library makes them in the C locale, in
// which the programs run (none of them sets another): ASCII letters in either case, ASCII
// white space. Done here rather than by strcasecmp and isspace, whose locale tables cost
// every run that uses them a page fault each.
#pragma once
#include <cstddef>

namespace platform {

inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// What isspace answers in the C locale.
inline bool ascii_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The first n characters of a and b (fewer where one ends) are the same but for case.
inline bool ascii_case_equal_n(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

// a and b are the same but for case.
inline bool ascii_case_equal(const char* a, const char* b) {
    return ascii_case_equal_n(a, b, static_cast<std::size_t>(-1));
}

}  // namespace platform
