/*
 * Checks the shell's reading of a typed line in three separate steps: parse_command splits it into
 * a command code and an argument, is_quit recognizes the words that leave the shell, and
 * read_short turns an argument into a 16-bit number. Each test runs a table or list of texts
 * through one of them and names the text when a check fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "shell/parser.h"

namespace {

struct parse_case {
    const char* line;
    command_code code;
    const char* arg;  // null: absent
};

TEST(ShellParser, CommandCodeFromFirstCharacterAndArgumentAfterFirstBlank) {
    // Only the first character chooses the command, so "quux" is a query. The word runs to the
    // first blank, and white space after it is skipped while trailing white space stays:
    // "community  \t public " gives "public ". In "q\tx y" the TAB belongs to the word, so the
    // argument is "y".
    const parse_case cases[] = {
        {"help", CMD_HELP, nullptr},
        {"? x", CMD_HELP, "x"},
        {"hello world", CMD_HELP, "world"},
        {"agent 10.0.0.1", CMD_AGENT, "10.0.0.1"},
        {"gateway host", CMD_AGENT, "host"},
        {"q", CMD_QUERY, nullptr},
        {"quux sysDescr_0", CMD_QUERY, "sysDescr_0"},
        {"community  \t public ", CMD_COMMUNITY, "public "},
        {"t 5", CMD_TIMEOUT, "5"},
        {"mquery _mgmt", CMD_MQUERY, "_mgmt"},
        {"retry -1", CMD_RETRY, "-1"},
        {"dxyz", CMD_DISPLAY, nullptr},
        {"display   ", CMD_DISPLAY, nullptr},
        {"next a b  c ", CMD_NEXT, "a b  c "},
        {"q\tsysDescr", CMD_QUERY, nullptr},  // a TAB does not end the word
        {"q\tx y", CMD_QUERY, "y"},
        {"query \r", CMD_QUERY, nullptr},  // white space only: absent
        {"query x\r", CMD_QUERY, "x\r"},
    };
    for (const parse_case& c : cases) {
        char line[256];
        std::strcpy(line, c.line);
        parsed_command parsed;
        ASSERT_TRUE(parse_command(line, &parsed)) << c.line;
        EXPECT_EQ(parsed.code, c.code) << c.line;
        if (c.arg == nullptr) {
            EXPECT_EQ(parsed.arg, nullptr) << c.line;
        } else {
            EXPECT_STREQ(parsed.arg, c.arg) << c.line;
        }
    }
}

// Unlike is_quit, the parser does not skip leading white space, and upper case does not match. The
// code is set to CMD_NONE even when the result is false.
TEST(ShellParser, OtherFirstCharactersAreNoCommand) {
    for (const char* text : {" display", "Display", "Q x", "x", "\tq", "8", "e"}) {
        char line[256];
        std::strcpy(line, text);
        parsed_command parsed;
        EXPECT_FALSE(parse_command(line, &parsed)) << text;
        EXPECT_EQ(parsed.code, CMD_NONE);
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
