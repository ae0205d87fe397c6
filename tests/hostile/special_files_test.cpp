// Definitions and history files that are no regular files (a folder, a FIFO, a device),
// and a history file shared by two shells: nothing waits, nothing spins, no line is lost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "shell/terminal_history.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

namespace {

// A fresh folder for one test with the paths of its special files.
class SpecialFiles : public ::testing::Test {
protected:
    std::string dir;
    std::string history;  // the history file's path in dir

    void SetUp() override {
        cvt_unload();
        char name[] = "/tmp/special_files.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        history = dir + "/" + HISTORY_NAME;
    }
    void TearDown() override {
        cvt_unload();
        for (const std::string& path : made) std::remove(path.c_str());
        std::remove(history.c_str());
        rmdir(dir.c_str());
    }
    std::string path(const char* name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }
    std::string fifo(const char* name) {
        std::string p = path(name);
        EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
        return p;
    }
    void write_history(const std::string& text) {
        std::ofstream(history, std::ios::binary) << text;
    }
    std::string read_history() {
        std::ifstream in(history, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    history_file session() {
        history_file h;
        EXPECT_TRUE(history_path(dir.c_str(), &h.path));
        history_load(&h);
        return h;
    }

private:
    std::vector<std::string> made;
};

std::string numbered(const char* word, int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += std::string(word) + " " + std::to_string(i) + "\n";
    return text;
}

// A definitions file that is a folder, a FIFO without a writer or an endless device is
// missing: the next place is tried, and without one every conversion fails with -60.
TEST_F(SpecialFiles, DefinitionsFileThatIsNoRegularFileIsMissing) {
    std::string folder = path("folder.var");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string pipe = fifo("fifo.var");
    std::string shipped = std::string(SOURCE_DIR) + "/snmp.var";
    for (const std::string& bad : {folder, pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(bad);
        cvt_unload();
        cvt_use_paths(bad.c_str(), nullptr);
        EXPECT_EQ(init_cvt(), CVT_ERR_NO_FILE);
        cvt_unload();
        cvt_use_paths(bad.c_str(), shipped.c_str());
        EXPECT_EQ(init_cvt(), SNMP_OK);
        EXPECT_GT(cvt_node_count(), 1);
    }
    rmdir(folder.c_str());
}

// The index beside the definitions file, a FIFO: passed over, the file itself is read.
TEST_F(SpecialFiles, IndexThatIsNoRegularFileIsPassedOver) {
    std::string var = path("defs.var");
    std::ifstream shipped(std::string(SOURCE_DIR) + "/snmp.var", std::ios::binary);
    std::ofstream(var, std::ios::binary) << shipped.rdbuf();
    fifo("defs.var.idx");
    cvt_use_paths(var.c_str(), nullptr);
    EXPECT_EQ(init_cvt(), SNMP_OK);  // would wait for a writer for ever
    EXPECT_GT(cvt_node_count(), 1);
}

TEST_F(SpecialFiles, HistoryThatIsNoRegularFileGivesNothingAndTakesNothing) {
    ASSERT_EQ(mkfifo(history.c_str(), 0600), 0);
    history_file h = session();  // would wait for a writer for ever
    EXPECT_TRUE(h.loaded.empty());
    EXPECT_TRUE(history_add(&h, "display"));
    EXPECT_FALSE(history_save(&h));  // would wait for a reader for ever
    std::remove(history.c_str());

    ASSERT_EQ(symlink("/dev/zero", history.c_str()), 0);
    h = session();  // would read for ever
    EXPECT_TRUE(h.loaded.empty());
    EXPECT_TRUE(history_add(&h, "display"));
    EXPECT_FALSE(history_save(&h));
}

TEST_F(SpecialFiles, HistoryReadsItsLastMegabyteOnly) {
    // 2 MB of lines, each 100 bytes; the window begins inside one of them.
    std::string text;
    for (int i = 0; text.size() < 2 * 1024 * 1024; ++i) {
        std::string line = "display " + std::to_string(i);
        text += line + std::string(99 - line.size(), 'x') + "\n";
    }
    write_history(text);
    history_file h = session();
    EXPECT_LE(h.file_lines, static_cast<std::size_t>(HISTORY_READ_MAX / 100));
    ASSERT_EQ(h.loaded.size(), HISTORY_KEEP);
    std::size_t last_start = text.rfind('\n', text.size() - 2) + 1;
    EXPECT_EQ(h.loaded.back() + "\n", text.substr(last_start));
}

// Two shells on one file: the one that ends last keeps the other's lines, each session's
// lines together, in the order the sessions ended.
TEST_F(SpecialFiles, TwoSessionsKeepBothTheirLines) {
    write_history("help\n");
    history_file first = session();
    history_file second = session();
    history_add(&first, "query sysDescr_0");
    history_add(&second, "display");
    history_add(&first, "next _mgmt");
    history_add(&second, "quit");
    ASSERT_TRUE(history_save(&second));
    ASSERT_TRUE(history_save(&first));
    EXPECT_EQ(read_history(), "help\ndisplay\nquit\nquery sysDescr_0\nnext _mgmt\n");
}

// Trimmed to the kept lines at every save, whatever the sessions held when they began.
TEST_F(SpecialFiles, SharedFileIsTrimmedToTheKeptLines) {
    write_history(numbered("help", 0, HISTORY_KEEP - 10));
    history_file first = session();
    history_file second = session();
    for (int i = 0; i < 20; ++i) history_add(&first, ("next " + std::to_string(i)).c_str());
    for (int i = 0; i < 30; ++i) history_add(&second, ("query " + std::to_string(i)).c_str());
    ASSERT_TRUE(history_save(&first));
    ASSERT_TRUE(history_save(&second));
    EXPECT_EQ(read_history(), numbered("help", 40, HISTORY_KEEP - 50) + numbered("next", 0, 20) +
                                  numbered("query", 0, 30));
}

// A save waits for the lock another shell holds, then appends after that shell's lines.
TEST_F(SpecialFiles, SaveWaitsForTheLock) {
    write_history("help\n");
    history_file h = session();
    history_add(&h, "display");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // saves once the parent holds the lock
        char c;
        close(go[1]);
        _exit(read(go[0], &c, 1) == 1 && history_save(&h) ? 0 : 1);
    }
    close(go[0]);
    int fd = open(history.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    usleep(200 * 1000);  // the child is most likely waiting by now; either way is fine
    ASSERT_EQ(lseek(fd, 0, SEEK_END), 5);
    ASSERT_EQ(write(fd, "quit\n", 5), 5);
    close(fd);  // the lock goes with it
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_history(), "help\nquit\ndisplay\n");
}

// A lock that another process never gives back delays the save a few seconds, no more.
TEST_F(SpecialFiles, SaveGivesUpOnALockHeldForEver) {
    write_history("help\n");
    history_file h = session();
    history_add(&h, "display");
    int fd = open(history.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // a lock of its own: another open file description
    EXPECT_FALSE(history_save(&h));
    close(fd);
    EXPECT_EQ(read_history(), "help\n");
}

TEST_F(SpecialFiles, LastLineWithoutNewlineIsEndedBeforeTheAppend) {
    write_history("help");
    history_file h = session();
    history_add(&h, "display");
    ASSERT_TRUE(history_save(&h));
    EXPECT_EQ(read_history(), "help\ndisplay\n");
}

}  // namespace
