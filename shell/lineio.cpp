#include "shell/lineio.h"

line_status read_line(FILE* in, char* buf) {
    std::size_t used = 0;
    bool too_long = false;
    int c = std::getc(in);
    if (c == EOF) return std::ferror(in) ? LINE_ERROR : LINE_END;
    // Everything up to the newline is consumed, but only LINE_MAX_CHARS are kept.
    for (; c != EOF && c != '\n'; c = std::getc(in)) {
        if (c == '\r') {
            // A DOS line end, CR LF: the CR is not part of the line.
            int next = std::getc(in);
            if (next == '\n') break;
            std::ungetc(next, in);
        }
        if (used < LINE_MAX_CHARS)
            buf[used++] = static_cast<char>(c);
        else
            too_long = true;
    }
    buf[used] = '\0';
    buf[used + 1] = '\0';
    if (c == EOF && std::ferror(in)) return LINE_ERROR;
    return too_long ? LINE_TOO_LONG : LINE_READ;
}
