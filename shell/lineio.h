// Reading command lines from piped input (or from memory).
#pragma once
#include <cstddef>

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

// The input of the lines. A descriptor is read with read(2) into the reader's own buffer
// rather than through stdio, so that what a line with a secret left behind can be wiped.
struct line_reader {
    int fd;              // -1: nothing more to read than what the window holds
    const char* window;  // own or the memory given; window[next, end) is not yet taken
    std::size_t next;
    std::size_t end;
    bool ended;  // the descriptor gave the end of input: no read follows
    char own[4096];
};

void line_reader_from_fd(line_reader* reader, int fd);
// The bytes stay the caller's and are read in place.
void line_reader_from_memory(line_reader* reader, const void* data, std::size_t size);

// Reads up to and including the next newline (or to the end of input) into buf, which
// has LINE_BUF_SIZE bytes. A last line without a newline counts as a line. A CR just
// before the newline (a DOS line end) is dropped.
line_status read_line(line_reader* reader, char* buf);

// Clears every byte of the reader's own buffer that has been taken or is left over from
// an earlier read, keeping only what is still to come.
void line_reader_wipe_taken(line_reader* reader);
