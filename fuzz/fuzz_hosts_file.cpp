// The hosts file and the name service configuration as the host kernel reads them: the
// input is the file (as both). Its lines, read straight from a buffer, must be getline's; a lookup
// in it of the names its lines hold (and of the input's first line itself) may answer
// only with a terminated name that the file holds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_lines.h"
#include "platform/hostfiles_internal.h"

namespace {

char path[] = "/tmp/fuzz_hosts_file.XXXXXX";
int file = -1;

// A broken rule ends the run (libFuzzer keeps the input).
void require(bool ok) {
    if (!ok) std::abort();
}

void remove_file() {
    ::unlink(path);
}

std::vector<std::string> getline_lines() {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path, "r");
    require(f != nullptr);
    char* line = nullptr;
    size_t room = 0;
    for (ssize_t n; (n = ::getline(&line, &room, f)) > 0;) {
        std::string text(line);  // as a C string: up to a NUL byte
        if (static_cast<size_t>(n) == text.size() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    std::free(line);
    std::fclose(f);
    return lines;
}

std::vector<std::string> buffer_lines() {
    std::vector<std::string> lines;
    platform::file_lines f(path);
    while (const char* line = platform::next_line(f)) lines.emplace_back(line);
    return lines;
}

// The names a line holds after its address, up to a comment: blank-separated words.
std::vector<std::string> names_of(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line.substr(0, line.find('#')) + " ") {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!words.empty()) words.erase(words.begin());
    return words;
}

void check_lookup(const uint8_t* data, size_t size, const std::string& name) {
    platform::answer out{};
    if (!platform::hosts_file_answer_from(path, name.c_str(), out)) return;
    size_t n = strnlen(out.canon, sizeof out.canon);
    require(n > 0 && n < sizeof out.canon);
    require(::memmem(data, size, out.canon, n) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    file = ::mkstemp(path);
    require(file >= 0);
    std::atexit(remove_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    require(::ftruncate(file, 0) == 0);
    require(::pwrite(file, data, size, 0) == static_cast<ssize_t>(size));
    std::vector<std::string> lines = buffer_lines();
    require(lines == getline_lines());
    if (!lines.empty()) check_lookup(data, size, lines.front());
    size_t looked_up = 0;
    for (const std::string& line : lines) {
        for (const std::string& name : names_of(line)) {
            if (++looked_up > 16) return 0;
            check_lookup(data, size, name);
        }
    }
    platform::read_files_first_from(path);  // the input as the name service configuration
    return 0;
}
