#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "shell/lineio.h"

namespace {

// Feeds text through a file and collects what read_line returns.
std::vector<std::pair<line_status, std::string>> read_all(const std::string& text) {
    std::vector<std::pair<line_status, std::string>> out;
    FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    line_reader reader;
    line_reader_from_fd(&reader, fileno(in));
    char buf[LINE_BUF_SIZE];
    for (;;) {
        line_status status = read_line(&reader, buf);
        if (status == LINE_END) break;
        out.emplace_back(status, buf);
    }
    std::fclose(in);
    return out;
}

TEST(ShellLineIo, LinesWithoutNewlines) {
    // An empty line is a line read with empty text and not the end of input, and the last line
    // counts although no newline follows it.
    auto lines = read_all("help\n\ndisplay\r\nlast");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].second, "help");
    EXPECT_EQ(lines[1].second, "");
    EXPECT_EQ(lines[2].second, "display");  // a DOS line end
    EXPECT_EQ(lines[3].second, "last");
    for (auto& l : lines) EXPECT_EQ(l.first, LINE_READ);
}

TEST(ShellLineIo, OnlyTheCarriageReturnBeforeTheNewlineIsDropped) {
    std::string longest(LINE_MAX_CHARS, 'x');
    auto lines = read_all("a\rb\r\n\r\n\r\r\nend\r" + std::string("\n") + longest + "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].second, "a\rb");
    EXPECT_EQ(lines[1].second, "");
    EXPECT_EQ(lines[2].second, "\r");
    EXPECT_EQ(lines[3].second, "end");
    EXPECT_EQ(lines[4].second, longest);  // the CR does not count against the limit
    for (auto& l : lines) EXPECT_EQ(l.first, LINE_READ);
}

TEST(ShellLineIo, ReadErrorIsNoEndOfInput) {
    FILE* in = std::fopen("/", "r");  // a folder: every read fails with EISDIR
    ASSERT_NE(in, nullptr);
    line_reader reader;
    line_reader_from_fd(&reader, fileno(in));
    char buf[LINE_BUF_SIZE];
    errno = 0;
    EXPECT_EQ(read_line(&reader, buf), LINE_ERROR);
    EXPECT_EQ(errno, EISDIR);
    std::fclose(in);
}

TEST(ShellLineIo, LongestLineIsKeptLongerIsDroppedWhole) {
    std::string longest(LINE_MAX_CHARS, 'x');
    std::string longer(LINE_MAX_CHARS + 1, 'y');
    std::string huge(5000, 'z');
    // The 5000 characters yield one LINE_TOO_LONG and not several pieces, and "help" after them
    // arrives intact, so the excess is consumed up to its newline.
    auto lines = read_all(longest + "\n" + longer + "\n" + huge + "\nhelp\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].first, LINE_READ);
    EXPECT_EQ(lines[0].second, longest);
    EXPECT_EQ(lines[1].first, LINE_TOO_LONG);
    EXPECT_EQ(lines[2].first, LINE_TOO_LONG);
    EXPECT_EQ(lines[3].first, LINE_READ);
    EXPECT_EQ(lines[3].second, "help");
}

TEST(ShellLineIo, EmptyInputEndsAtOnce) {
    EXPECT_TRUE(read_all("").empty());
}

}  // namespace
