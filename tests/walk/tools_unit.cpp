// The three programs' own parts in-process: their -C letters through the shared parser,
// agentset's values, agenttable's layout.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "set/agentset.h"
#include "table/agenttable.h"
#include "walk/agentwalk.h"

namespace {

struct capture {
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
    ~capture() {
        std::fclose(stream);
        std::free(data);
    }
};

std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

int parse_walk(std::vector<std::string>& words, walk_options* o, cli_args* args, std::string* err) {
    *o = walk_options{10, 0, true, nullptr, false, true, false};
    *args = cli_args{};
    args->own = o;
    auto argv = argv_of(words);
    capture e;
    int rc = cli_parse_args(&walk_program, static_cast<int>(words.size()), argv.data(), args,
                            e.stream);
    *err = e.text();
    return rc;
}

TEST(WalkArgs, LettersJoinedOrSeparate) {
    struct row {
        std::vector<std::string> words;
        int32_t reps, non_rep;
        bool check, include, get_if_empty, count;
        const char* end;
        int operands;
    };
    std::vector<row> rows = {
        {{"agentwalk", "h"}, 10, 0, true, false, true, false, nullptr, 0},
        {{"agentwalk", "-Cr5", "h", "system"}, 5, 0, true, false, true, false, nullptr, 1},
        {{"agentwalk", "-Cr", "7", "-Cn3", "h"}, 7, 3, true, false, true, false, nullptr, 0},
        {{"agentwalk", "-Cpc", "-CI", "-Ci", "h"}, 10, 0, false, true, false, true, nullptr, 0},
        {{"agentwalk", "-CE", "sysName.0", "-v", "2c", "h"}, 10, 0, true, false, true, false,
         "sysName.0", 0},
        {{"agentwalk", "-CEsysName.0", "h"}, 10, 0, true, false, true, false, "sysName.0", 0},
    };
    for (auto& r : rows) {
        walk_options o;
        cli_args args;
        std::string err;
        ASSERT_EQ(parse_walk(r.words, &o, &args, &err), 0) << r.words[1] << err;
        EXPECT_EQ(o.max_repetitions, r.reps);
        EXPECT_EQ(o.non_repeaters, r.non_rep);
        EXPECT_EQ(o.check_increasing, r.check);
        EXPECT_EQ(o.include_root, r.include);
        EXPECT_EQ(o.get_if_empty, r.get_if_empty);
        EXPECT_EQ(o.count, r.count);
        EXPECT_EQ(o.end == nullptr ? std::string("-") : std::string(o.end),
                  r.end == nullptr ? std::string("-") : std::string(r.end));
        EXPECT_STREQ(args.agent, "h");
        EXPECT_EQ(args.variable_count, r.operands);
    }
}

TEST(WalkArgs, RefusedWithTheirMessages) {
    const std::string usage = "usage agentwalk [-c community] agent [variable]\n";
    std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"agentwalk"}, "wrong number of command line arguments 0\n" + usage},
        {{"agentwalk", "h", "a", "b"}, "wrong number of command line arguments 3\n" + usage},
        {{"agentwalk", "-Cx", "h"}, "option -C: unknown letter x\n" + usage},
        {{"agentwalk", "-Crx", "h"}, "option -Cr: x is not a number from 0 to 65535\n" + usage},
        {{"agentwalk", "-C", "h"}, "option -C needs a letter\n" + usage},
        {{"agentwalk", "-q", "h"}, "unknown option -q\n" + usage},
    };
    for (auto& [words, message] : rows) {
        walk_options o;
        cli_args args;
        std::string err;
        EXPECT_EQ(parse_walk(words, &o, &args, &err), 1) << words.back();
        EXPECT_EQ(err, message);
    }
}

TEST(WalkHelp, SharedOptionsAndOwnLetters) {
    capture out;
    cli_print_help(&walk_program, out.stream);
    std::string text = out.text();
    EXPECT_EQ(text.rfind("usage agentwalk [-c community] [-t seconds]", 0), 0u) << text;
    for (const char* line : {"  -c community    community sent", "  -Cr number      GetBulk",
                             "  -v version      SNMP version", "  variable        the subtree"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(SetValues, EachLetter) {
    struct row {
        const char* letter;
        const char* text;
        int16_t type;
        std::vector<uint8_t> octets;  // for strings
        uint32_t number;              // for the rest (integer bits)
    };
    std::vector<row> rows = {
        {"i", "-5", VT_INTEGER, {}, static_cast<uint32_t>(-5)},
        {"i", "2147483646", VT_INTEGER, {}, 2147483646u},
        {"u", "4294967295", VT_GAUGE, {}, 4294967295u},
        {"t", "0", VT_TIMETICKS, {}, 0},
        {"s", "ab", VT_STRING, {'a', 'b'}, 0},
        {"x", "0a 1B ff", VT_STRING, {0x0a, 0x1b, 0xff}, 0},
        {"x", "0a1bff", VT_STRING, {0x0a, 0x1b, 0xff}, 0},
        {"x", "", VT_STRING, {}, 0},
        {"d", "10 27  255", VT_STRING, {10, 27, 255}, 0},
        {"b", "0,7 8", VT_STRING, {0x81, 0x80}, 0},
        {"b", "15", VT_STRING, {0x00, 0x01}, 0},
        {"n", "whatever", VT_NULL, {}, 0},
    };
    for (auto& r : rows) {
        var_value v{};
        capture err;
        ASSERT_EQ(set_value_of("v", r.letter, r.text, &v, err.stream), 0) << r.letter << r.text;
        EXPECT_EQ(err.text(), "");
        EXPECT_EQ(v.type, r.type) << r.letter << r.text;
        if (v.type == VT_STRING) {
            EXPECT_EQ(std::vector<uint8_t>(v.string.data, v.string.data + v.string.len), r.octets)
                << r.letter << r.text;
            EXPECT_EQ(v.string.data[v.string.len], 0);
            if (r.letter[0] != 's') std::free(v.string.data);
        } else if (v.type != VT_NULL) {
            EXPECT_EQ(v.unsigned32, r.number) << r.letter << r.text;
        }
    }
    var_value a{};
    capture err;
    ASSERT_EQ(set_value_of("v", "a", "10.1.2.255", &a, err.stream), 0);
    EXPECT_EQ(a.type, VT_IPADDR);
    EXPECT_EQ(std::vector<uint8_t>(a.ipaddr, a.ipaddr + 4), (std::vector<uint8_t>{10, 1, 2, 255}));
}

TEST(SetValues, RefusedNamingTheVariable) {
    std::vector<std::vector<std::string>> rows = {
        {"i", "-2147483647"}, {"i", ""}, {"i", "+1"}, {"u", "4294967296"}, {"t", "1.5"},
        {"a", "1.2.3.4.5"}, {"a", "1..3.4"}, {"x", "abc"}, {"x", "zz"}, {"d", "256"},
        {"d", "1,2"}, {"b", "-1"}, {"b", "9999"}, {"", "1"}, {"z", "1"}};
    for (auto& r : rows) {
        var_value v{};
        capture err;
        EXPECT_EQ(set_value_of("sysName.0", r[0].c_str(), r[1].c_str(), &v, err.stream), 1)
            << r[0] << " " << r[1];
        EXPECT_EQ(err.text().rfind("variable sysName.0: ", 0), 0u) << err.text();
    }
}

TEST(TablePrint, SeparatedAlignedBrief) {
    std::vector<table_column> columns = {{"ifIndex", {}}, {"ifDescr", {}}};
    table_rows rows;
    rows[{2}] = {{true, "2"}, {false, ""}};
    rows[{1}] = {{true, "1"}, {true, "a,\"b\"\nc"}};
    struct row {
        table_options options;
        std::string want;
    };
    std::vector<row> cases = {
        {{",", false, false, false, false, 10}, "ifIndex,ifDescr\n1,\"a,\"\"b\"\"\nc\"\n2,\n"},
        {{";", true, true, true, false, 10}, "1;1;\"a,\"\"b\"\"\nc\"\n2;2;\n"},
        {{nullptr, true, false, false, false, 10}, "Index   Descr\n    1 a,\"b\"\nc\n    2        \n"},
        {{nullptr, true, false, false, true, 10}, "Index Descr\n1     a,\"b\"\nc\n2     \n"},
    };
    for (auto& c : cases) {
        capture out;
        print_table(c.options, columns, rows, out.stream);
        EXPECT_EQ(out.text(), c.want);
    }
}

}  // namespace
