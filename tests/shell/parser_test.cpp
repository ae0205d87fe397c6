#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "shell/parser.h"

namespace {

struct parse_case {
    const char* line;
    const char* word;  // of the command's row
    const char* arg;   // null: absent
};

TEST(ShellParser, CommandCodeFromFirstCharacterAndArgumentAfterFirstBlank) {
    const parse_case cases[] = {
        {"help", "help", nullptr},
        {"? x", "help", "x"},
        {"hello world", "help", "world"},
        {"agent 10.0.0.1", "agent", "10.0.0.1"},
        {"gateway host", "gateway", "host"},
        {"q", "query", nullptr},
        {"quux sysDescr_0", "query", "sysDescr_0"},
        {"community  \t public ", "community", "public "},
        {"t 5", "timeout", "5"},
        {"mquery _mgmt", "mquery", "_mgmt"},
        {"retry -1", "retry", "-1"},
        {"dxyz", "display", nullptr},
        {"display   ", "display", nullptr},
        {"next a b  c ", "next", "a b  c "},
        {"q\tsysDescr", "query", nullptr},  // a TAB does not end the word
        {"q\tx y", "query", "y"},
        {"query \r", "query", nullptr},  // white space only: absent
        {"query x\r", "query", "x\r"},
    };
    for (const parse_case& c : cases) {
        char line[256];
        std::strcpy(line, c.line);
        parsed_command parsed;
        ASSERT_TRUE(parse_command(line, &parsed)) << c.line;
        ASSERT_NE(parsed.command, nullptr) << c.line;
        EXPECT_STREQ(parsed.command->word, c.word) << c.line;
        if (c.arg == nullptr) {
            EXPECT_EQ(parsed.arg, nullptr) << c.line;
        } else {
            EXPECT_STREQ(parsed.arg, c.arg) << c.line;
        }
    }
}

TEST(ShellParser, OtherFirstCharactersAreNoCommand) {
    for (const char* text : {" display", "Display", "Q x", "x", "\tq", "8", "e"}) {
        char line[256];
        std::strcpy(line, text);
        parsed_command parsed;
        EXPECT_FALSE(parse_command(line, &parsed)) << text;
        EXPECT_EQ(parsed.command, nullptr);
    }
}

// After leading white space, an 'e' is enough to quit, but a 'q' word needs "qui", since "q" and
// "qu" are left to the query command.
TEST(ShellParser, QuitTest) {
    for (const char* text :
         {"exit", "e", "   exit", "\t\r\v\feverything", "quit", "qui", "quiet", " \nquit"})
        EXPECT_TRUE(is_quit(text)) << text;
    for (const char* text : {"q", "qu", "query x", "", "   ", "Exit", "QUIT", "help e"})
        EXPECT_FALSE(is_quit(text)) << text;
}

TEST(ShellParser, NumbersFollowAtoiWithin16Bits) {
    struct number_case {
        const char* text;
        bool in_range;
        int value;
    };
    // Text without digits counts as 0 and is in range. 32768 is refused and not wrapped to -32768,
    // while leading zeros do not make a number too long.
    const number_case cases[] = {
        {"10", true, 10},         {"0", true, 0},
        {"-5", true, -5},         {"+7", true, 7},
        {"abc", true, 0},         {"", true, 0},
        {" \t42x", true, 42},     {"12 34", true, 12},
        {"-", true, 0},           {"32767", true, 32767},
        {"-32768", true, -32768}, {"32768", false, 0},
        {"-32769", false, 0},     {"99999999999999999999", false, 0},
        {"--5", true, 0},         {"0000000000000000000000012", true, 12},
    };
    for (const number_case& c : cases) {
        number_text n = read_short(c.text);
        EXPECT_EQ(n.in_range, c.in_range) << c.text;
        // The value is compared only for numbers in range; for the others the table's 0 is a
        // filler.
        if (c.in_range) {
            EXPECT_EQ(n.value, c.value) << c.text;
        }
    }
}

}  // namespace
