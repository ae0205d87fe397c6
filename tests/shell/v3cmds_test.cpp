#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include "shell/parser.h"
#include "shell/setcmds.h"
#include "shell/texts.h"
#include "shell/v3cmds.h"
#include "snmp/snmperr.h"
#include "snmp/crypto/usm.h"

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
    EXPECT_EQ(key("auth SHA1 passphrase"),
              "unknown authentication protocol (use MD5, SHA, SHA-224, SHA-256, SHA-384 or "
              "SHA-512)\n");
    EXPECT_EQ(key("auth SHA short"), "passphrase shorter than 8 characters\n");
    EXPECT_EQ(key("priv AES passphrase"),
              "no authentication key yet (key auth PROTOCOL PASSPHRASE comes first)\n");
    EXPECT_EQ(s->v3.session.user.auth_ku.len, 0);
    EXPECT_EQ(s->v3.session.user.level, USM_LEVEL_NOAUTH);
    testing::internal::CaptureStderr();
    cmd_key(s, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), usage);
}

// With the words out of order a passphrase stands where a protocol or "auth" belongs: no
// message shows it, and the whole line is wiped.
TEST_F(v3_settings, NoMessageShowsAPassphrase) {
    const std::string unknown_auth =
        "unknown authentication protocol (use MD5, SHA, SHA-224, SHA-256, SHA-384 or SHA-512)\n";
    const std::string usage = "usage: key auth|priv PROTOCOL PASSPHRASE\n";
    struct order_case {
        const char* line;
        std::string message;
    };
    const order_case cases[] = {
        {"auth Secret-Words-123 SHA", unknown_auth},
        {"auth Secret-Words-123 and more", unknown_auth},
        {"Secret-Words-123 auth SHA", usage},
        {"SHA Secret-Words-123", usage},
        {"auth Secret-Words-123", usage},
    };
    for (const order_case& c : cases) {
        EXPECT_EQ(key(c.line), c.message) << c.line;
        EXPECT_EQ(last_line.find("Secret"), std::string::npos) << c.line;
    }
    EXPECT_EQ(key("auth SHA first passphrase"), "");
    std::string err = key("priv Secret-Words-123 AES");
    EXPECT_EQ(err.rfind("unknown privacy protocol (use AES, AES-192", 0), 0u) << err;
    EXPECT_EQ(err.find("Secret"), std::string::npos) << err;
    EXPECT_EQ(last_line.find("Secret"), std::string::npos);
    EXPECT_EQ(s->v3.session.user.priv_ku.len, 0);
}

// The passphrase is the rest of the line after the blanks that end the protocol word:
// inner and trailing blanks and TABs are part of it.
TEST_F(v3_settings, PassphraseKeepsItsBlanks) {
    struct blank_case {
        const char* line;
        const char* passphrase;
    };
    const blank_case cases[] = {
        {"auth SHA my pass phrase", "my pass phrase"},
        {"auth SHA \t  my pass phrase", "my pass phrase"},
        {"auth SHA my  pass\tphrase  ", "my  pass\tphrase  "},
        {"auth MD5 trailing blank ", "trailing blank "},
    };
    for (const blank_case& c : cases) {
        EXPECT_EQ(key(c.line), "") << c.line;
        const v3_user& u = s->v3.session.user;
        usm_key want{};
        ASSERT_EQ(usm_password_to_key(u.auth, c.passphrase, std::strlen(c.passphrase), &want),
                  SNMP_OK);
        ASSERT_EQ(u.auth_ku.len, want.len) << c.line;
        EXPECT_EQ(std::memcmp(u.auth_ku.octets, want.octets, static_cast<std::size_t>(want.len)), 0)
            << c.line;
    }
    // Without the trailing blank it is another passphrase, so another key.
    key("auth MD5 trailing blank");
    usm_key with_blank{};
    ASSERT_EQ(usm_password_to_key(USM_AUTH_MD5, "trailing blank ", 15, &with_blank), SNMP_OK);
    EXPECT_NE(std::memcmp(s->v3.session.user.auth_ku.octets, with_blank.octets,
                          static_cast<std::size_t>(with_blank.len)),
              0);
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
        const char* word;
    };
    const row rows[] = {{"user bob", "user"},
                        {"u bob", "user"},
                        {"level authPriv", "level"},
                        {"key auth SHA x", "key"},
                        {"k", "key"}};
    for (const row& r : rows) {
        std::string line(r.line);
        parsed_command c{};
        EXPECT_TRUE(parse_command(line.data(), &c)) << r.line;
        ASSERT_NE(c.command, nullptr) << r.line;
        EXPECT_STREQ(c.command->word, r.word) << r.line;
    }
    EXPECT_TRUE(is_secret_line("key auth SHA passphrase"));
    EXPECT_TRUE(is_secret_line("  k priv AES passphrase"));
    EXPECT_FALSE(is_secret_line("query key"));
    EXPECT_FALSE(is_secret_line(""));
}

}  // namespace
