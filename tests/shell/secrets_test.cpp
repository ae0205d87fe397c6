#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include "shell/lineio.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// Puts the process back as other tests of this program expect it: dumpable, its core limit
// as it was.
struct dumpable_again : ::testing::Test {
    rlimit core{};
    void SetUp() override {
        ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
        ASSERT_EQ(prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    }
    void TearDown() override {
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        setrlimit(RLIMIT_CORE, &core);
    }
};

bool runs_line(shell_state* state, const char* text) {
    char line[LINE_BUF_SIZE] = {};
    std::strcpy(line, text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool quit = shell_line(state, line);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return quit;
}

TEST_F(dumpable_again, KeyLineMakesTheProcessNonDumpable) {
    std::unique_ptr<shell_state> state(new shell_state);
    settings_init(state.get());
    for (const char* line : {"display", "user alice", "level authNoPriv", "help", "version 3"}) {
        runs_line(state.get(), line);
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << line;
    }
    // Also a key line that is refused held the passphrase.
    runs_line(state.get(), "key auth NOSUCH secret-passphrase");
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &now), 0);
    EXPECT_EQ(now.rlim_cur, 0u);
    v3_session_wipe(&state->settings.v3.session);
}

bool holds(const line_reader& reader, const char* text) {
    const char* end = reader.own + sizeof reader.own;
    std::size_t n = std::strlen(text);
    for (const char* p = reader.own; p + n <= end; ++p) {
        if (std::memcmp(p, text, n) == 0) return true;
    }
    return false;
}

// The reader's own buffer keeps no part of a line once wiped, also of a line that began
// in an earlier read, and what follows is still read.
TEST(ShellSecrets, ReaderBufferIsWipedAfterASecretLine) {
    for (std::size_t filler : {0u, 4080u, 4090u, 4100u}) {
        // Lines of ten bytes, then one shorter, so that the key line begins at filler.
        std::string text;
        while (text.size() + 10 <= filler) text += "display  \n";
        if (text.size() < filler) text += std::string(filler - text.size() - 1, ' ') + "\n";
        text += "key auth SHA hidden-passphrase\ndisplay\n";
        FILE* in = std::tmpfile();
        ASSERT_NE(in, nullptr);
        std::fwrite(text.data(), 1, text.size(), in);
        std::rewind(in);
        line_reader reader;
        line_reader_from_fd(&reader, fileno(in));
        char line[LINE_BUF_SIZE];
        do {
            ASSERT_EQ(read_line(&reader, line), LINE_READ) << filler;
        } while (std::strncmp(line, "key", 3) != 0);
        EXPECT_STREQ(line, "key auth SHA hidden-passphrase");
        line_reader_wipe_taken(&reader);
        for (const char* part : {"hidden", "passphrase", "key auth", "phrase\n"})
            EXPECT_FALSE(holds(reader, part)) << filler << " " << part;
        ASSERT_EQ(read_line(&reader, line), LINE_READ);
        EXPECT_STREQ(line, "display");
        EXPECT_EQ(read_line(&reader, line), LINE_END);
        std::fclose(in);
    }
}

}  // namespace
