// The lines of a regular text file, straight from a buffer: no stdio, a read per
// buffer-full (a short read is the file's end), no allocation while every line fits the
// buffer.
// Private to the host kernel (platform/hostfiles.cpp) and its tests.
#pragma once
#include <cstddef>
#include <memory>

namespace platform {

struct file_lines {
    // One page: the name service files are usually smaller, and a reader's frame then
    // stays within stack pages already in use (a fresh one costs a fault).
    static constexpr size_t block = 4096;

    // Opens path; fd < 0 when it cannot be opened, which reads as a file without lines.
    explicit file_lines(const char* path);
    // The lines of size bytes at data, read as a file holding them would be, a
    // buffer-full at a time (the fuzz target feeds its inputs so, without a file).
    file_lines(const char* data, size_t size);
    ~file_lines();
    file_lines(const file_lines&) = delete;
    file_lines& operator=(const file_lines&) = delete;

    int fd;
    char* buf;     // own_block, or grown for a line longer than the block
    size_t room;   // bytes of buf
    size_t begin;  // the unread bytes are buf[begin, end)
    size_t end;
    bool at_end;  // nothing more to read: end of file, or a read error
    const char* source;  // for lines from memory: what is still unread there, else null
    size_t source_left;
    std::unique_ptr<char[]> grown;
    char own_block[block];
};

// The next line with its newline cut off, NUL-terminated in the buffer (valid until the
// next call); a last line without a newline counts as a line. Null when none is left.
// As getline, a NUL byte within a line is kept in it (and ends it as a C string).
char* next_line(file_lines& f);

}  // namespace platform
