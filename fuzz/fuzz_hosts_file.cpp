// The hosts file and the name service configuration as the host kernel reads them: the
// input is the file (as both), read from memory as the kernel reads a file, a buffer-full
// at a time. Its lines, read straight from a buffer, must be getline's; a lookup in it of
// the names its lines hold (and of the input's first line itself) may answer only with a
// terminated name that the file holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_lines.h"
#include "platform/hostfiles_internal.h"

namespace {

// A broken rule ends the run (libFuzzer keeps the input).
void require(bool ok) {
    if (!ok) std::abort();
}

const char* text_of(const uint8_t* data) {
    return reinterpret_cast<const char*>(data);
}

// What the lookup looks for: the first name a line holds after its address, up to a
// comment (blank-separated words); else the first line itself. Kept from input to input,
// so that their storage is reused.
struct wanted {
    std::string first_line;
    std::string name;
    bool lines_seen = false;
    bool named = false;

    void clear() { lines_seen = named = false; }
    void note(const char* line) {
        if (!lines_seen) {
            lines_seen = true;
            first_line.assign(line);
        }
        constexpr char blanks[] = " \t\r\n\v\f";
        size_t end = std::strcspn(line, "#");
        size_t at = std::strspn(line, blanks);
        at += std::strcspn(line + at, blanks);  // the address
        at += std::strspn(line + at, blanks);
        if (at >= end) return;
        size_t n = std::strcspn(line + at, blanks);
        name.assign(line + at, at + n > end ? end - at : n);
        named = true;
    }
    bool full() const { return named; }
    const std::string* looked_up() const {
        return named ? &name : lines_seen ? &first_line : nullptr;
    }
};

// The lines straight from the buffer must be getline's over the same bytes, line for
// line: each up to its newline (a last line without one counts), as a C string (up to a
// NUL byte). The reference splits the input in place, without a stream.
void check_lines(const uint8_t* data, size_t size, wanted& w) {
    platform::file_lines lines(text_of(data), size);
    const char* p = text_of(data);
    const char* end = p + size;
    for (;;) {
        const char* got = platform::next_line(lines);
        if (p == end) {
            require(got == nullptr);
            break;
        }
        require(got != nullptr);
        auto* newline =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = newline != nullptr ? newline : end;
        size_t len = strnlen(p, static_cast<size_t>(stop - p));
        require(std::strlen(got) == len && std::memcmp(got, p, len) == 0);
        if (!w.full()) w.note(got);
        p = newline != nullptr ? newline + 1 : end;
    }
}

void check_lookup(const uint8_t* data, size_t size, const std::string& name) {
    platform::answer out{};
    platform::file_lines f(text_of(data), size);
    if (!platform::hosts_file_answer_in(f, name.c_str(), out)) return;
    size_t n = strnlen(out.canon, sizeof out.canon);
    require(n > 0 && n < sizeof out.canon);
    require(::memmem(data, size, out.canon, n) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static wanted w;
    w.clear();
    check_lines(data, size, w);
    if (const std::string* name = w.looked_up()) check_lookup(data, size, *name);
    // The input as the name service configuration. The reader acts only on lines that name
    // its databases; an input without either name would only be split into lines once more.
    if (::memmem(data, size, "hosts:", 6) != nullptr ||
        ::memmem(data, size, "passwd:", 7) != nullptr) {
        platform::file_lines config(text_of(data), size);
        platform::read_files_first_in(config);
    }
    return 0;
}
