// Lines straight from a buffer, against what getline gives for the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_lines.h"

namespace {

struct temp_file {
    explicit temp_file(const std::string& text) {
        int fd = ::mkstemp(path);
        ::close(fd);
        std::ofstream(path, std::ios::binary) << text;
    }
    ~temp_file() { ::unlink(path); }
    char path[32] = "/tmp/file_lines_test.XXXXXX";
};

// The lines as C strings (a NUL byte ends one), as the readers of the files take them.
std::vector<std::string> ours(const char* path) {
    std::vector<std::string> lines;
    platform::file_lines f(path);
    while (const char* line = platform::next_line(f)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> getline_lines(const char* path) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return lines;
    char* line = nullptr;
    size_t room = 0;
    for (ssize_t n; (n = ::getline(&line, &room, f)) > 0;) {
        std::string text(line);  // up to a NUL byte, as a C string
        if (static_cast<size_t>(n) == text.size() && !text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        lines.push_back(text);
    }
    std::free(line);
    std::fclose(f);
    return lines;
}

TEST(FileLines, AsGetlineReadsThem) {
    const size_t block = platform::file_lines::block;
    std::string many;
    for (int i = 0; many.size() < 3 * block; ++i) many += "line " + std::to_string(i) + "\n";
    const std::string cases[] = {
        "",
        "\n",
        "one",
        "one\ntwo",
        "one\ntwo\n",
        "\n\nafter two empty\n",
        std::string("nul\0inside\nnext\n", 16),
        "crlf\r\nend\r\n",
        many,
        many + "last without newline",
        std::string(block - 1, 'a'),  // fills the buffer but for its terminator's byte
        std::string(block, 'b'),
        std::string(block - 1, 'c') + "\n" + "d\n",
        std::string(3 * block + 5, 'e') + "\nshort\n" + std::string(block * 2, 'f'),
    };
    for (const std::string& text : cases) {
        temp_file file(text);
        EXPECT_EQ(ours(file.path), getline_lines(file.path)) << text.substr(0, 40);
    }
}

TEST(FileLines, MissingFileHasNoLines) {
    EXPECT_TRUE(ours("/no/such/file").empty());
    EXPECT_TRUE(ours("/").empty());  // a folder: the read fails
}

}  // namespace
