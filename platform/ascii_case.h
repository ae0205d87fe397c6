// Names compared with ASCII letters in either case, as strcasecmp compares them in the C
// locale, in which the programs run (none of them sets another). Done here rather than by
// strcasecmp, whose locale tables cost every run that compares a name two page faults.
#pragma once
#include <cstddef>

namespace platform {

inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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
