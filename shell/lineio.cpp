#include "shell/lineio.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Reads more into the own buffer once the window is used up; false at the end of input
// or on a failure (*failed, errno set).
bool refill(line_reader* r, bool* failed) {
    if (r->fd < 0 || r->ended) return false;
    ssize_t got;
    do {
        got = read(r->fd, r->own, sizeof r->own);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // As with stdio, the end of input holds: a terminal's Ctrl-D is not read past.
        r->ended = got == 0;
        *failed = got < 0;
        return false;
    }
    r->next = 0;
    r->end = static_cast<std::size_t>(got);
    return true;
}

}  // namespace

void line_reader_from_fd(line_reader* reader, int fd) {
    reader->fd = fd;
    reader->window = reader->own;
    reader->next = 0;
    reader->end = 0;
    reader->ended = false;
}

void line_reader_from_memory(line_reader* reader, const void* data, std::size_t size) {
    reader->fd = -1;
    reader->window = static_cast<const char*>(data);
    reader->next = 0;
    reader->end = size;
    reader->ended = true;
}

line_status read_line(line_reader* reader, char* buf) {
    // The line is taken a run of bytes at a time up to its newline; one byte more than a
    // line may hold is kept, so that a CR dropped at the end does not count against it.
    constexpr std::size_t keep = LINE_MAX_CHARS + 1;
    std::size_t total = 0;  // bytes before the newline, however many
    std::size_t kept = 0;
    char last = '\0';
    bool newline = false;
    for (;;) {
        bool failed = false;
        if (reader->next == reader->end && !refill(reader, &failed)) {
            if (failed) return LINE_ERROR;
            if (total == 0 && !newline) return LINE_END;
            break;
        }
        const char* run = reader->window + reader->next;
        std::size_t avail = reader->end - reader->next;
        const char* stop = static_cast<const char*>(std::memchr(run, '\n', avail));
        std::size_t n = stop != nullptr ? static_cast<std::size_t>(stop - run) : avail;
        if (kept < keep) {
            std::size_t take = n < keep - kept ? n : keep - kept;
            std::memcpy(buf + kept, run, take);
            kept += take;
        }
        if (n > 0) last = run[n - 1];
        total += n;
        reader->next += n;
        if (stop != nullptr) {
            ++reader->next;
            newline = true;
            break;
        }
    }
    // A DOS line end, CR LF: the CR is not part of the line.
    if (newline && total > 0 && last == '\r') --total;
    std::size_t used = total <= LINE_MAX_CHARS ? total : LINE_MAX_CHARS;
    buf[used] = '\0';
    buf[used + 1] = '\0';
    return total <= LINE_MAX_CHARS ? LINE_READ : LINE_TOO_LONG;
}

void line_reader_wipe_taken(line_reader* reader) {
    if (reader->window != reader->own) return;  // memory input is the caller's
    explicit_bzero(reader->own, reader->next);
    explicit_bzero(reader->own + reader->end, sizeof reader->own - reader->end);
}
