// Reading one command line from the input stream.
#pragma once
#include <cstddef>
#include <cstdio>

// Longest command line kept, in characters (without the newline).
inline constexpr std::size_t LINE_MAX_CHARS = 254;
// Room for such a line, its NUL and one more NUL behind it.
inline constexpr std::size_t LINE_BUF_SIZE = LINE_MAX_CHARS + 2;

enum line_status {
    LINE_READ,      // a line is in the buffer, without its newline
    LINE_TOO_LONG,  // the line was longer than LINE_MAX_CHARS; consumed and dropped
    LINE_END,       // end of input before any character
    LINE_ERROR,     // the input could not be read (errno tells why); what came is dropped
};

// Reads up to and including the next newline (or to the end of input) into buf, which
// has LINE_BUF_SIZE bytes. A last line without a newline counts as a line. A CR just
// before the newline (a DOS line end) is dropped.
line_status read_line(FILE* in, char* buf);
