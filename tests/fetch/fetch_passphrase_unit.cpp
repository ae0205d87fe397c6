// agentfetch's command line and its secrets: every passphrase argument is wiped by the
// parser, used or not, and the passphrases a query needs live on in copies of its own.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "fetch/agentfetch.h"

namespace {

struct parsed {
    int rc;
    std::string err;
};

// Parses words; argv points into words, so that the test sees what the parser left there.
parsed parse(std::vector<std::string>& words, fetch_args* args) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char* text = nullptr;
    size_t size = 0;
    FILE* err = open_memstream(&text, &size);
    int rc = parse_fetch_args(static_cast<int>(words.size()), argv.data(), args, err);
    std::fclose(err);
    parsed p{rc, std::string(text, size)};
    std::free(text);
    return p;
}

// The characters of an argument up to its first zero: what /proc/PID/cmdline shows.
std::string shown(const std::string& word) {
    return std::string(word.c_str());
}

TEST(FetchPassphrases, EveryArgumentIsWipedAndTheLastOfEachKept) {
    struct row {
        std::vector<std::string> words;
        std::vector<size_t> secret_at;         // argv indexes that held a passphrase
        std::vector<std::string> shown_after;  // what those show after the parse
        const char* auth;                      // the copy kept, or null
        const char* priv;
    } rows[] = {
        {{"agentfetch", "-v", "3", "-u", "u", "-l", "authNoPriv", "-A", "auth-pass", "-X",
          "priv-pass", "h", "_a"},
         {8, 10},
         {"", ""},
         "auth-pass",
         "priv-pass"},
        {{"agentfetch", "-A", "first-pass", "-A", "second-pass", "h", "_a"},
         {2, 4},
         {"", ""},
         "second-pass",
         nullptr},
        {{"agentfetch", "-Ajoined-auth", "-Xjoined-priv", "h", "_a"},
         {1, 2},
         {"-A", "-X"},
         "joined-auth",
         "joined-priv"},
    };
    for (auto& r : rows) {
        fetch_args args{};
        parsed p = parse(r.words, &args);
        ASSERT_EQ(p.rc, 0) << p.err;
        for (size_t i = 0; i < r.secret_at.size(); i++)
            EXPECT_EQ(shown(r.words[r.secret_at[i]]), r.shown_after[i]) << r.secret_at[i];
        ASSERT_EQ(args.v3.auth_pass != nullptr, r.auth != nullptr);
        ASSERT_EQ(args.v3.priv_pass != nullptr, r.priv != nullptr);
        if (r.auth != nullptr) {
            EXPECT_STREQ(args.v3.auth_pass, r.auth);
        }
        if (r.priv != nullptr) {
            EXPECT_STREQ(args.v3.priv_pass, r.priv);
        }
        fetch_wipe_passphrases();
    }
}

TEST(FetchPassphrases, RefusedOrHelpCommandLinesAreWipedToo) {
    std::vector<std::vector<std::string>> rows = {
        {"agentfetch", "-A", "auth-pass", "-q", "h", "_a"},       // an unknown option after it
        {"agentfetch", "-A", "auth-pass", "-h", "h", "_a"},       // help: nothing is asked
        {"agentfetch", "-X", "priv-pass", "-t", "x", "h", "_a"},  // a bad value after it
    };
    for (auto& words : rows) {
        fetch_args args{};
        parse(words, &args);
        EXPECT_EQ(shown(words[2]), "") << words[3];
        EXPECT_EQ(args.v3.auth_pass, nullptr);
        EXPECT_EQ(args.v3.priv_pass, nullptr);
    }
}

TEST(FetchArgs, AnEmptyUserIsRefused) {
    std::vector<std::string> words = {"agentfetch", "-v", "3", "-u", "", "h", "_a"};
    fetch_args args{};
    parsed p = parse(words, &args);
    EXPECT_EQ(p.rc, 1);
    EXPECT_EQ(p.err, "option -u: no user specified\n"
                     "usage agentfetch [-c community] agent variable\n");
}

}  // namespace
