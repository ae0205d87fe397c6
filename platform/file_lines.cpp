// Lines from a buffer (see file_lines.h).
#include "platform/file_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace platform {

file_lines::file_lines(const char* path)
    : fd(::open(path, O_RDONLY | O_CLOEXEC)), buf(own_block), room(block), begin(0), end(0),
      at_end(fd < 0), source(nullptr), source_left(0) {}

file_lines::file_lines(const char* data, size_t size)
    : fd(-1), buf(own_block), room(block), begin(0), end(0), at_end(size == 0), source(data),
      source_left(size) {}

file_lines::~file_lines() {
    if (fd >= 0) ::close(fd);
}

namespace {

// One read of up to asked bytes into to: from the file, or from memory.
ssize_t read_some(file_lines& f, char* to, size_t asked) {
    if (f.source == nullptr) return ::read(f.fd, to, asked);
    size_t n = asked < f.source_left ? asked : f.source_left;
    std::memcpy(to, f.source, n);
    f.source += n;
    f.source_left -= n;
    return static_cast<ssize_t>(n);
}

// Moves the unread bytes to the front; when they fill the buffer (a line longer than it),
// doubles it. False when no larger buffer can be had.
bool make_room(file_lines& f) {
    size_t unread = f.end - f.begin;
    if (f.begin > 0) {
        std::memmove(f.buf, f.buf + f.begin, unread);
        f.begin = 0;
        f.end = unread;
        return true;
    }
    size_t larger = f.room * 2;
    std::unique_ptr<char[]> grown(new (std::nothrow) char[larger]);
    if (grown == nullptr) return false;
    std::memcpy(grown.get(), f.buf, unread);
    f.grown = std::move(grown);
    f.buf = f.grown.get();
    f.room = larger;
    return true;
}

}  // namespace

char* next_line(file_lines& f) {
    for (;;) {
        char* start = f.buf + f.begin;
        size_t unread = f.end - f.begin;
        if (auto* newline = static_cast<char*>(std::memchr(start, '\n', unread))) {
            *newline = 0;
            f.begin = static_cast<size_t>(newline + 1 - f.buf);
            return start;
        }
        if (f.at_end) {
            if (unread == 0) return nullptr;
            f.buf[f.end] = 0;  // reads leave a byte free for this
            f.begin = f.end;
            return start;
        }
        // One byte stays free behind what is read, for the last line's terminator.
        if (f.end + 1 == f.room && !make_room(f)) {
            f.begin = f.end;  // no room for the line: it ends the file, as with getline
            f.at_end = true;
            return nullptr;
        }
        // A read that fills less than it may has met the end of the (regular) file: no
        // second read only to learn that.
        size_t asked = f.room - 1 - f.end;
        ssize_t n = read_some(f, f.buf + f.end, asked);
        if (n > 0) f.end += static_cast<size_t>(n);
        if (n <= 0 || static_cast<size_t>(n) < asked) f.at_end = true;
    }
}

}  // namespace platform
