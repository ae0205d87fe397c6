#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include "shell/command_table.h"
#include "shell/parser.h"
#include "shell/texts.h"

namespace {

// The first character of a line decides the command, and only these characters do.
TEST(ShellCommandTable, FirstCharacterChoosesTheCommand) {
    const std::map<char, std::string> chosen = {
        {'?', "help"},  {'h', "help"},      {'a', "agent"},   {'g', "gateway"},
        {'q', "query"}, {'c', "community"}, {'t', "timeout"}, {'m', "mquery"},
        {'r', "retry"}, {'d', "display"},   {'n', "next"},    {'v', "version"},
        {'b', "bulk"},  {'u', "user"},      {'l', "level"},   {'k', "key"},
        {'s', "set"},   {'o', "output"},
    };
    for (int i = 1; i < 256; ++i) {
        char first = static_cast<char>(i);
        char line[3] = {first, 'x', '\0'};
        parsed_command parsed{};
        bool found = parse_command(line, &parsed);
        auto want = chosen.find(first);
        if (want == chosen.end()) {
            EXPECT_FALSE(found) << i;
            EXPECT_EQ(parsed.command, nullptr) << i;
        } else {
            ASSERT_TRUE(found) << first;
            EXPECT_EQ(parsed.command->word, want->second) << first;
        }
    }
    // gateway is the agent command under another name.
    char agent[] = "agent x";
    char gateway[] = "gateway x";
    parsed_command a{};
    parsed_command g{};
    ASSERT_TRUE(parse_command(agent, &a));
    ASSERT_TRUE(parse_command(gateway, &g));
    EXPECT_EQ(a.command->run, g.command->run);
}

TEST(ShellCommandTable, EveryCommandHasOneRowAndAHelpLine) {
    std::map<char, int> rows_of_letter;
    std::map<std::string, int> rows_of_word;
    for (std::size_t i = 0; i < shell_command_count; ++i) {
        const shell_command& c = shell_commands[i];
        ++rows_of_word[c.word];
        for (const char* p = c.letters; *p != '\0'; ++p) ++rows_of_letter[*p];
        // A command the parser can choose is in the help text; so is the way out.
        if (c.run != nullptr || std::strcmp(c.word, "quit") == 0) {
            ASSERT_NE(c.help, nullptr) << c.word;
            std::string help = c.help;
            EXPECT_NE(help.find(c.word), std::string::npos) << c.word;
            EXPECT_EQ(help.back(), '\n') << c.word;
        }
        if (c.run == nullptr) {
            EXPECT_STREQ(c.letters, "") << c.word;
        }
    }
    for (const auto& [letter, rows] : rows_of_letter) EXPECT_EQ(rows, 1) << letter;
    for (const auto& [word, rows] : rows_of_word) EXPECT_EQ(rows, 1) << word;
}

// The original lines, unchanged and in order, then one line for each command added since,
// beginning with its word, before the two closing empty lines.
TEST(ShellCommandTable, HelpTextKeepsTheOriginalLinesAndAddsTheNewCommands) {
    testing::internal::CaptureStdout();
    print_help();
    std::string help = testing::internal::GetCapturedStdout();
    const std::string original =
        "\nLegal commands are:\n\n"
        "Shortest unique begining is all that is necssary\n"
        "? or help                     print this message\n"
        "agent machine                 set machine to be queried(same as gateway)\n"
        "community community_name      set community name\n"
        "display                       display settings\n"
        "gateway machine               set machine to be queried (same as agent\n"
        "mquery variable_class\t      query for a variable class\n"
        "next                          query for next variable\n"
        "query variable                query for this variable\n"
        "retry maxretries\t      retry maxtries times\n"
        "timeout <integer>\t      set timeout to <integer>\n"
        "^Z, quit, or exit             quit\n";
    ASSERT_EQ(help.substr(0, original.size()), original);
    ASSERT_GE(help.size(), original.size() + 2);
    EXPECT_EQ(help.substr(help.size() - 2), "\n\n");
    std::string added = help.substr(original.size(), help.size() - original.size() - 2);
    std::size_t at = 0;
    for (const char* word : {"version", "bulk", "user", "level", "key", "set", "output"}) {
        std::size_t end = added.find('\n', at);
        ASSERT_NE(end, std::string::npos) << word;
        std::string line = added.substr(at, end - at);
        EXPECT_EQ(line.rfind(std::string(word) + " ", 0), 0u) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        at = end + 1;
    }
    EXPECT_EQ(at, added.size()) << added;
}

TEST(ShellCommandTable, OnlyKeyLinesAreSecret) {
    struct secret_case {
        const char* line;
        bool secret;
    };
    const secret_case cases[] = {
        {"key auth SHA passphrase", true},
        {"k", true},
        {"kx priv AES pass", true},
        {" \tkey auth SHA pass", true},
        {"query key", false},
        {"display", false},
        {"", false},
        {"K auth", false},
    };
    for (const secret_case& c : cases) EXPECT_EQ(is_secret_line(c.line), c.secret) << c.line;
}

}  // namespace
