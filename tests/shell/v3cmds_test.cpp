/*
 * Tests the version 3 settings of the shell and the parsing of the commands that change them. The
 * fixture gives each test a state of its own, drives it through the command functions, and reads
 * the outcome from the session record or from the printed display. Keys depend on order: an
 * authentication key has to come before a privacy key, and changing the authentication protocol
 * drops the privacy key. The parser test needs no settings and stands outside the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include "shell/parser.h"
#include "shell/setcmds.h"
#include "shell/texts.h"
#include "shell/v3cmds.h"

namespace {

struct v3_settings : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so no key or user name carries over.
    // The pointer s refers into this state and is valid only while the state lives.
    std::unique_ptr<shell_state> state{new shell_state};
    shell_settings* s = nullptr;
    void SetUp() override {
        settings_init(state.get());
        s = &state->settings;
    }
    // Runs before the members are destroyed, so s still points to a live session when its keys are
    // wiped.
    void TearDown() override { v3_session_wipe(&s->v3.session); }
    // Runs a command on a writable copy of its argument, as the shell's line buffer is.
    std::string key(const char* arg) {
        std::string line(arg);
        testing::internal::CaptureStderr();
        cmd_key(s, line.data());
        std::string err = testing::internal::GetCapturedStderr();
        // The string keeps its full length even if the command writes NULs into it, so a later
        // find also searches the characters behind them.
        last_line = line;
        return err;
    }
    std::string display() {
        testing::internal::CaptureStdout();
        print_display(s);
        return testing::internal::GetCapturedStdout();
    }
    std::string last_line;
};

// The complete display for version 1; under version 3 the same lines come first and the others
// follow.
const char four_lines[] = "     agent              0.0.0.0\n"
                          "     community id       public\n"
                          "     maxretries         1 times\n"
                          "     timeout            10 seconds\n";

TEST_F(v3_settings, DisplayAddsTheVersion3LinesWithoutSecrets) {
    EXPECT_EQ(display(), four_lines);
    cmd_version(s, "3");
    EXPECT_EQ(display(), std::string(four_lines) + "     version            3\n"
                                                   "     user               none\n"
                                                   "     security level     noAuthNoPriv\n"
                                                   "     auth protocol      none\n"
                                                   "     privacy protocol   none\n"
                                                   "     max-repetitions    10\n");
    cmd_user(s, "alice");
    // The passphrase is the whole rest of the line, blanks included: "alice's" alone has 7
    // characters and would be refused as shorter than 8.
    EXPECT_EQ(key("auth SHA-256 alice's long passphrase"), "");
    EXPECT_EQ(key("priv AES-256 another passphrase"), "");
    std::string shown = display();
    EXPECT_NE(shown.find("     user               alice\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("     security level     authPriv\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("     auth protocol      SHA-256\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("     privacy protocol   AES-256\n"), std::string::npos) << shown;
    // Both passphrases contain this word, so one search covers the two keys.
    EXPECT_EQ(shown.find("passphrase"), std::string::npos) << shown;
    // Going back to version 1 hides the user and the keys set above, which are still in the
    // session.
    cmd_version(s, "1");
    EXPECT_EQ(display(), four_lines);
}

TEST_F(v3_settings, KeyWipesThePassphraseInTheLine) {
    EXPECT_EQ(key("auth SHA a secret passphrase"), "");
    // The word stands in the middle of the passphrase, so wiping only its first word would not
    // pass.
    EXPECT_EQ(last_line.find("secret"), std::string::npos);
    EXPECT_EQ(s->v3.session.user.auth, USM_AUTH_SHA);
    // The key alone raises the level; cmd_level was not called.
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_AUTH);
}

TEST_F(v3_settings, BadKeyLinesLeaveTheKeys) {
    const std::string usage = "usage: key auth|priv PROTOCOL PASSPHRASE\n";
    EXPECT_EQ(key("auth"), usage);
    EXPECT_EQ(key("auth SHA"), usage);
    EXPECT_EQ(key("other SHA passphrase"), usage);
    // Names must match the list in the message; SHA1 is not taken as another spelling of SHA.
    EXPECT_EQ(key("auth SHA1 passphrase"),
              "unknown authentication protocol SHA1 (use MD5, SHA, SHA-224, SHA-256, SHA-384 or "
              "SHA-512)\n");
    EXPECT_EQ(key("auth SHA short"), "passphrase shorter than 8 characters\n");
    EXPECT_EQ(key("priv AES passphrase"),
              "no authentication key yet (key auth PROTOCOL PASSPHRASE comes first)\n");
    // Checked after six refused lines: none of them may leave part of a key behind or raise the
    // level.
    EXPECT_EQ(s->v3.session.user.auth_ku.len, 0);
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_NOAUTH);
    testing::internal::CaptureStderr();
    cmd_key(s, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), usage);
}

TEST_F(v3_settings, PrivacyKeyGoesWithTheAuthenticationProtocol) {
    key("auth SHA first passphrase");
    key("priv AES second passphrase");
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_AUTHPRIV);
    EXPECT_EQ(key("auth SHA other passphrase"), "");  // same protocol: the privacy key stays
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_AUTHPRIV);
    EXPECT_EQ(key("auth MD5 other passphrase"),
              "privacy key dropped: it was made for another authentication protocol\n");
    // The level falls back together with the dropped key, so it does not promise privacy without a
    // key for it.
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_AUTH);
}

TEST_F(v3_settings, LevelAndUserChecks) {
    testing::internal::CaptureStderr();
    // Trailing blanks are accepted, and the level is set although no key exists yet. The next call
    // shows that the beginning of a level name is not enough.
    cmd_level(s, "authPriv  ");
    cmd_level(s, "auth");
    cmd_level(s, nullptr);
    // Two runs of 16 characters and the X make 33, one more than allowed.
    cmd_user(s, "0123456789abcdef0123456789abcdefX");
    cmd_user(s, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "unknown security level auth (use noAuthNoPriv, authNoPriv or authPriv)\n"
              "no security level specified\n"
              "user name too long (at most 32 characters)\n"
              "no user specified\n");
    // A level chosen stays, whatever keys are given later.
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_AUTHPRIV);
    // Without a chosen level the same kind of command gives USM_LEVEL_AUTH, as
    // KeyWipesThePassphraseInTheLine shows.
    key("auth SHA a passphrase");
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_AUTHPRIV);
}

TEST(ShellParser, Version3CommandsAndSecretLines) {
    struct row {
        const char* line;
        command_code code;
    };
    // One letter is enough for a command. The bare "k" parses too, because a missing argument is
    // reported by cmd_key and not by the parser.
    const row rows[] = {{"user bob", CMD_USER},
                        {"u bob", CMD_USER},
                        {"level authPriv", CMD_LEVEL},
                        {"key auth SHA x", CMD_KEY},
                        {"k", CMD_KEY}};
    for (const row& r : rows) {
        // parse_command takes a writable buffer, so it gets a copy and not the literal.
        std::string line(r.line);
        parsed_command c{};
        EXPECT_TRUE(parse_command(line.data(), &c)) << r.line;
        EXPECT_EQ(c.code, r.code) << r.line;
    }
    EXPECT_TRUE(is_secret_line("key auth SHA passphrase"));
    EXPECT_TRUE(is_secret_line("  k priv AES passphrase"));
    // Only the command word decides: "key" as an argument does not make a line secret.
    EXPECT_FALSE(is_secret_line("query key"));
    EXPECT_FALSE(is_secret_line(""));
}

}  // namespace
