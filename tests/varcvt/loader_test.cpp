// Reading definition files: the line format, DOS text, limits and partial loads.
#include "cvt_helpers.h"

namespace {

using Loader = Cvt;

// Builds one line in which each pair lies a level below the last. The index keeps the names
// distinct while the numbers cycle through 1 to 32, so i = 32 gives "n32 1 ". The caller adds the
// line end.
std::string repeat_pairs(int count, const std::string& name_prefix) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += name_prefix + std::to_string(i) + " " + std::to_string(i % 32 + 1) + " ";
    }
    return line;
}

// Nodes are matched by number, so the second line walks the existing path. Its X adds neither a
// node nor a second name for 3.
TEST_F(Loader, FirstMentionFixesTheName) {
    ASSERT_EQ(load("iso 1 org 3 dod 6\niso 1 X 3 dod 6\n"), 0);
    EXPECT_EQ(cvt_node_count(), 3);
    EXPECT_EQ(sym({1, 3, 6}), "_iso_org_dod");
    oid_vec got;
    EXPECT_EQ(to_num("_iso_X", &got), CVT_ERR_UNKNOWN_VAR);
}

// A number ends at its first non-digit, so "1b" is the number 1 followed by the name b. Names may
// start with a digit or hold "-" and ".", and the last line needs no line end.
TEST_F(Loader, ReadsNamesAndNumbers) {
    const struct {
        const char* file;
        const char* name;
        oid_vec expected;
    } cases[] = {
        {"a 1b 2\n", "_a_b", {1, 2}},
        {"x 007\n", "_x", {7}},
        {"x 0071y 2\n", "_x_y", {71, 2}},  // a number is the whole run of digits
        {"x 1234\n", "_x", {1234}},
        {"x 0\n", "_x", {0}},
        {"iso 1 x 33\n", "_iso_x", {1, 33}},
        {"x 999 y 1000\n", "_x_y", {999, 1000}},
        {"x 4294967295\n", "_x", {4294967295u}},
        {"iso 1 2nd 4\n", "_iso_2nd", {1, 4}},
        {"if-2.x 5\n", "if-2.x_7", {5, 7}},
        {" \t iso\t1 org  3 \t\n\n   \t\n  iso 1 dod 6", "_iso_dod", {1, 6}},
        {"iso 1\r\norg 2\r\n", "_org", {2}},
        {"iso 1\r\norg 2\x1A\nx 0\n", "_org", {2}},
        {"a 1 b 32\n", "_a_b", {1, 32}},
        {"a 1 b 32\n", "_a_32", {1, 32}},
    };
    for (const auto& c : cases) {
        // Without the unload init_cvt would not read the next file, since a load is done once and
        // its result kept.
        cvt_unload();
        ASSERT_EQ(load(c.file), 0) << c.file;
        EXPECT_EQ(num(c.name), c.expected) << c.file;
    }
}

// An arc with a node gives its name, and one without gives its digits, as 4294967294 does here
// beside its neighbour 4294967295. The numbers 0, 31, 32, 33 and the largest one must all be found
// alike.
TEST_F(Loader, EveryNumberComesBackAsItsName) {
    ASSERT_EQ(load("a 1 b 32 c 1\na 1 d 31\na 1 e 0\na 1 f 4294967295 g 33\n"), 0);
    EXPECT_EQ(sym({1, 32, 1}), "_a_b_c");
    EXPECT_EQ(sym({1, 31}), "_a_d");
    EXPECT_EQ(sym({1, 0, 5}), "_a_e_5");
    EXPECT_EQ(sym({1, 4294967295u, 33}), "_a_f_g");
    EXPECT_EQ(sym({1, 4294967294u}), "_a_4294967294");
}

// nodes_kept counts the pairs completed before the fault, even those on the faulty line: "iso 1
// org" keeps iso. A name whose number is out of range makes no node.
TEST_F(Loader, RejectsBadLines) {
    const struct {
        const char* file;
        int16_t code;
        int16_t nodes_kept;
    } cases[] = {
        {"x 4294967296\n", CVT_ERR_BOUNDS, 0},
        {"iso 1 x 99999999999 y 1\n", CVT_ERR_BOUNDS, 1},
        {"iso 1\n# variables of the system group\n", CVT_ERR_NO_NUMERIC, 1},
        {"iso\n", CVT_ERR_NO_NUMERIC, 0},
        {"iso 1 org", CVT_ERR_NO_NUMERIC, 1},
        {"iso 1\rorg 2\n", CVT_ERR_NO_NUMERIC, 1},  // a lone carriage return ends no line
        {"iso 1 \v org 2\n", CVT_ERR_NO_NUMERIC, 1},
        {"iso 1 \r 2\n", CVT_ERR_NO_NUMERIC, 1},  // a lone CR is no name (none is empty)
    };
    for (const auto& c : cases) {
        cvt_unload();
        EXPECT_EQ(load(c.file), c.code) << c.file;
        EXPECT_EQ(cvt_node_count(), c.nodes_kept) << c.file;
    }
}

TEST_F(Loader, ZeroByteInsideANameFailsTheLine) {
    // The length 12 is given because a string built from the bare literal would end at the zero
    // byte.
    EXPECT_EQ(load(std::string("iso 1\na\0b 1\n", 12)), CVT_ERR_NO_NUMERIC);
    EXPECT_EQ(cvt_node_count(), 1);
}

TEST_F(Loader, PartialLoadKeepsCompletedNodes) {
    // Uses use_text and not load, so that the first conversion triggers the load and meets its
    // error.
    use_text("iso 1 org 3\niso 1 org 3 dod 6 bad\niso 1 x 2\n");
    oid_vec got;
    EXPECT_EQ(to_num("_iso_org_dod", &got), CVT_ERR_NO_NUMERIC);  // the load's own code
    // Only the conversion that ran the load returns its error. Later ones work on the nodes read
    // before "bad", dod among them.
    EXPECT_EQ(num("_iso_org_dod"), (oid_vec{1, 3, 6}));
    EXPECT_EQ(num("dod_0"), (oid_vec{1, 3, 6, 0}));
    EXPECT_EQ(to_num("_iso_x", &got), CVT_ERR_UNKNOWN_VAR);  // after the error: not read
    EXPECT_EQ(init_cvt(), CVT_ERR_NO_NUMERIC);               // not read again
}

// 64 characters is the longest name accepted; the next test takes one more.
TEST_F(Loader, NameOfSixtyFourCharactersIsAccepted) {
    std::string name(64, 'n');
    ASSERT_EQ(load("iso 1 " + name + " 2\n"), 0);
    EXPECT_EQ(num(name), (oid_vec{1, 2}));
    EXPECT_EQ(sym({1, 2}), "_iso_" + name);
}

TEST_F(Loader, NameOfSixtyFiveCharactersEndsTheProgram) {
    std::string file = "iso 1 " + std::string(65, 'n') + " 2\n";
    // The load runs in a child process, so its exit does not end the test run. The pattern is
    // anchored at both ends, so nothing else may be printed to stderr.
    EXPECT_EXIT(load(file), ::testing::ExitedWithCode(1),
                "^varcvt: internal symbolic buffer too small\n$");
}

TEST_F(Loader, LongLinesAreReadWhole) {
    std::string line;
    oid_vec path;
    std::string full;
    for (int i = 0; i < 24; ++i) {
        std::string name =
            std::string(61, static_cast<char>('a' + i % 26)) + std::to_string(100 + i);
        line += name + " " + std::to_string(i + 1) + " ";
        path.push_back(static_cast<uint32_t>(i + 1));
        full += "_" + name;
    }
    ASSERT_GT(line.size(), 1500u);
    ASSERT_EQ(load(line + "\n"), 0);
    EXPECT_EQ(cvt_node_count(), 24);
    EXPECT_EQ(num(full), path);
    EXPECT_EQ(sym(cat(path, {9})), full + "_9");
}

TEST_F(Loader, LineOfMoreThan128PairsEndsTheLoad) {
    EXPECT_EQ(load(repeat_pairs(CVT_DEPTH_MAX, "n") + "\n"), 0);
    cvt_unload();
    // The pair over the limit ends the load, but the 128 before it stay. The deepest of them is
    // n127, as the names count from 0.
    EXPECT_EQ(load(repeat_pairs(CVT_DEPTH_MAX + 1, "n") + "\n"), TBL_ERR_OVERFLOW);
    EXPECT_EQ(cvt_node_count(), CVT_DEPTH_MAX);
    EXPECT_EQ(num("n127").size(), static_cast<size_t>(CVT_DEPTH_MAX));
}

TEST_F(Loader, MoreThanAMillionNodesEndsTheLoad) {
    std::string file;
    file.reserve(16u << 20);
    // With a as the first node, CVT_NODES_MAX children make one node too many, so only the last
    // line fails.
    for (int n = 0; n < CVT_NODES_MAX; ++n) {  // the root's child a and a million below it
        file.append("a 1 n").append(std::to_string(n)).append(" ").append(std::to_string(n));
        file.append("\n");
    }
    ASSERT_EQ(load(file), TBL_ERR_OVERFLOW);
    EXPECT_EQ(cvt_node_count(), CVT_NODES_MAX);
    // Node 0 is a and node k + 1 is nk, so the last node that fits is n999998. n999999 is the one
    // refused.
    EXPECT_EQ(node_name(CVT_NODES_MAX - 1), "n999998");
    EXPECT_EQ(num("n999998_1"), (oid_vec{1, 999998, 1}));
    oid_vec got;
    EXPECT_EQ(to_num("_a_n999999", &got), CVT_ERR_UNKNOWN_VAR);
}

// An empty file is no error. With no nodes to match, the whole identifier is written as numbers,
// joined by dots after the leading underscore.
TEST_F(Loader, EmptyFileLoadsNothing) {
    EXPECT_EQ(load(""), 0);
    EXPECT_EQ(cvt_node_count(), 0);
    EXPECT_EQ(sym({1, 3}), "_1.3");
}

}  // namespace
