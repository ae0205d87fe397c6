/*
 * Tests the file that carries the shell's command lines from one run to the next. A record gets
 * its path first, then loads the old lines, collects new ones in memory, and writes them out on
 * saving, which either appends or cuts the file back to its last lines. Each test works in a
 * temporary folder of its own, so it touches neither the user's history nor the file of another
 * test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "shell/terminal_history.h"

namespace {

// A fresh folder for one test, removed with its history file.
struct HistoryTest : ::testing::Test {
    std::string dir;
    std::string file;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the name must be a writable array.
        char name[] = "/tmp/history_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        file = dir + "/" + HISTORY_NAME;
    }
    void TearDown() override {
        // The file goes first because rmdir removes only an empty folder. In tests that leave no
        // file this call fails without harm.
        std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next call reads it.
    void write_file(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string read_file() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The path must be set before loading, which reads from it.
    history_file opened() {
        history_file h;
        EXPECT_TRUE(history_path(dir.c_str(), &h.path));
        history_load(&h);
        return h;
    }
};

// For example, numbered(3, 2) gives "display 3" and "display 4", each with its newline.
std::string numbered(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += "display " + std::to_string(i) + "\n";
    return text;
}

TEST_F(HistoryTest, PathInTheHomeFolder) {
    std::string path;
    EXPECT_TRUE(history_path(dir.c_str(), &path));
    EXPECT_EQ(path, file);
    EXPECT_TRUE(history_path((dir + "/").c_str(), &path));
    EXPECT_EQ(path, file);
}

TEST_F(HistoryTest, NoPathWithoutAWritableFolder) {
    // The text put in beforehand shows that a failure clears the path and does not just leave it
    // alone.
    std::string path = "left over";
    EXPECT_FALSE(history_path(nullptr, &path));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(history_path("", &path));
    EXPECT_FALSE(history_path((dir + "/missing").c_str(), &path));
    write_file("");
    EXPECT_FALSE(history_path(file.c_str(), &path));  // a file, not a folder
    EXPECT_EQ(path, "");
}

TEST_F(HistoryTest, NothingWrittenWithoutAPath) {
    history_file h;
    // A record without a path still accepts lines, and saving it counts as success.
    EXPECT_TRUE(history_add(&h, "display"));
    EXPECT_TRUE(history_save(&h));
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

TEST_F(HistoryTest, LoadSkipsLinesThatAreNoCommandLines) {
    // The x line is one character over the longest that is kept, the y line exactly at it. The
    // explicit length of 9 is needed because the NUL would otherwise end the literal.
    std::string text = "query sysUpTime\n" + std::string(255, 'x') + "\n" +
                       std::string("next\0bad\n", 9) + std::string(254, 'y') +
                       "\nlast without newline";
    write_file(text);
    history_file h = opened();
    // The count covers the skipped lines too: five in the file, three loaded.
    EXPECT_EQ(h.file_lines, 5u);
    EXPECT_EQ(h.loaded, (std::vector<std::string>{"query sysUpTime", std::string(254, 'y'),
                                                  "last without newline"}));
}

TEST_F(HistoryTest, MissingFileLoadsNothing) {
    history_file h = opened();
    EXPECT_TRUE(h.loaded.empty());
    EXPECT_EQ(h.file_lines, 0u);
}

TEST_F(HistoryTest, AddKeepsCommandLinesOnly) {
    write_file("display\n");
    history_file h = opened();
    EXPECT_FALSE(history_add(&h, ""));
    EXPECT_FALSE(history_add(&h, " \t "));
    EXPECT_FALSE(history_add(&h, "display"));  // the last line of the file again
    EXPECT_TRUE(history_add(&h, "help"));
    EXPECT_FALSE(history_add(&h, "help"));
    EXPECT_TRUE(history_add(&h, "display "));  // kept as typed
    EXPECT_EQ(h.added, (std::vector<std::string>{"help", "display "}));
}

TEST_F(HistoryTest, SaveAppendsOnce) {
    write_file("display\n");
    history_file h = opened();
    history_add(&h, "help");
    history_add(&h, "quit");
    EXPECT_TRUE(history_save(&h));
    EXPECT_TRUE(history_save(&h));  // the second call writes nothing
    EXPECT_EQ(read_file(), "display\nhelp\nquit\n");
}

TEST_F(HistoryTest, NewFileIsPrivate) {
    history_file h = opened();
    history_add(&h, "community secret");
    ASSERT_TRUE(history_save(&h));
    EXPECT_EQ(read_file(), "community secret\n");
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask keeps the permission bits: read and write for the owner, nothing for others, as
    // lines may hold community names.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HistoryTest, RunWithoutLinesLeavesNoFile) {
    history_file h = opened();
    EXPECT_TRUE(history_save(&h));
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

TEST_F(HistoryTest, LongFileIsCutBack) {
    write_file(numbered(0, 2 * HISTORY_KEEP - 5));
    history_file h = opened();
    // Loading already keeps only the last HISTORY_KEEP lines of a longer file.
    EXPECT_EQ(h.loaded.size(), HISTORY_KEEP);
    for (int i = 0; i < 10; ++i) history_add(&h, ("help " + std::to_string(i)).c_str());
    ASSERT_TRUE(history_save(&h));
    // With K for HISTORY_KEEP, the file has 2K - 5 lines and ten are added. The K lines kept are
    // those ten and the last K - 10 old ones, which begin at number K + 5.
    std::string want = numbered(2 * HISTORY_KEEP - 5 - (HISTORY_KEEP - 10), HISTORY_KEEP - 10);
    for (int i = 0; i < 10; ++i) want += "help " + std::to_string(i) + "\n";
    EXPECT_EQ(read_file(), want);
}

TEST_F(HistoryTest, LongRunKeepsItsLastLines) {
    history_file h = opened();
    for (std::size_t i = 0; i < 3 * HISTORY_KEEP; ++i)
        history_add(&h, ("display " + std::to_string(i)).c_str());
    // Lines are dropped while the run goes on, so a long session does not grow without bound. Of
    // the numbers 0 to 3K - 1 the last K remain, beginning at 2K.
    EXPECT_LT(h.added.size(), 2 * HISTORY_KEEP);
    ASSERT_TRUE(history_save(&h));
    EXPECT_EQ(read_file(), numbered(2 * HISTORY_KEEP, HISTORY_KEEP));
}

}  // namespace
