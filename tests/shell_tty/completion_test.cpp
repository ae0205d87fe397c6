#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "shell/terminal_complete.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

namespace {

using words = std::vector<std::string>;

// The tests run in the repository root, beside the shipped definitions file.
void use_repository_file() {
    // Names loaded by an earlier case are dropped before the path changes; otherwise lookups could
    // still answer from them.
    cvt_unload();
    cvt_use_paths(nullptr, "snmp.var");
}

// Completes the last word of line, as the line editor splits words at blanks and TABs.
completion complete_last(const char* line) {
    // For "query sysUp" end is 11 and start moves back to 6, which leaves "sysUp". If the line is
    // empty or ends in a blank, start equals end and the word is empty.
    int end = static_cast<int>(std::strlen(line));
    int start = end;
    while (start > 0 && line[start - 1] != ' ' && line[start - 1] != '\t') --start;
    completion out;
    complete_word(line, start, end, &out);
    return out;
}

TEST(ShellCompletion, CommandWords) {
    use_repository_file();
    struct {
        const char* line;
        words want;
    } cases[] = {
        {"q", {"query", "quit"}},
        {"disp", {"display"}},
        {"e", {"exit"}},
        {"g", {"gateway"}},
        {"Disp", {}},  // upper case is no command
        {"x", {}},
        {"v", {"version"}},
        {"k", {"key"}},
        {"",
         {"agent", "bulk", "community", "display", "exit", "gateway", "help", "key", "level",
          "mquery", "next", "output", "query", "quit", "retry", "set", "timeout", "user",
          "version"}},
    };
    for (const auto& c : cases) {
        completion got = complete_last(c.line);
        EXPECT_EQ(got.words, c.want) << c.line;
        EXPECT_TRUE(got.append_blank) << c.line;
    }
}

TEST(ShellCompletion, VariableNames) {
    use_repository_file();
    struct {
        const char* line;
        words want;
    } cases[] = {
        {"query sysUp", {"sysUpTime"}},
        {"query SYSUP", {"sysUpTime"}},  // node names match either case
        {"quux sysUp", {"sysUpTime"}},   // the first character makes the command
        {"mquery sysD", {"sysDescr"}},
        {"query sysUpTime_0", {}},  // only numbers follow the underscore
        {"next sysUp", {}},         // next takes full names only
        {"mquery _mgmt_mib_sys", {"_mgmt_mib_system"}},
        {"mquery _MGMT_mib_SYS", {"_MGMT_mib_system"}},
        {"next _mgmt_mib_system_sysU", {"_mgmt_mib_system_sysUpTime"}},
        {"query _mgmt_mib_system_sysD", {"_mgmt_mib_system_sysDescr"}},
        {"query _", {"_directory", "_experimental", "_mgmt", "_private", "_security", "_snmpV2"}},
        {"query _mgmt_mib_system_sysOR",
         {"_mgmt_mib_system_sysORLastChange", "_mgmt_mib_system_sysORTable"}},  // from the modules
        {"query ifX", {"ifXEntry", "ifXTable"}},
        {"query _mgmt_mib_system_sysUpTime_", {}},  // a leaf
        {"query _mgmt__mib", {}},                   // an empty part names no node
        {"query __", {}},
        {"query _nosuch_x", {}},
        {"agent sys", {}},
        {"display sys", {}},
        {"community _mgmt", {}},
        {"set sysUp", {"sysUpTime"}},
        {"set _mgmt_mib_system_sysC", {"_mgmt_mib_system_sysContact"}},
        {"set  \tsysCon", {"sysContact"}},
        {"set sysContact_0 s sysUp", {}},  // only the variable is a name
        {"set sysContact_0 s _mgmt", {}},
        {"set sysObjectID_0 o sysD", {}},
        {" q", {}},  // a line that begins with a blank is no command
        {"  _mgmt", {}},
    };
    for (const auto& c : cases) {
        completion got = complete_last(c.line);
        EXPECT_EQ(got.words, c.want) << c.line;
        EXPECT_FALSE(got.append_blank) << c.line;
    }
}

TEST(ShellCompletion, ShortNamesAreListedOnce) {
    use_repository_file();
    completion got = complete_last("query sys");
    // The order is by character code, so sysORUpTime comes before sysObjectID: 'R' is lower than
    // 'b'. Comparing the whole list also catches a name offered twice.
    EXPECT_EQ(got.words, (words{"sysContact", "sysDescr", "sysLocation", "sysName", "sysORDescr",
                                "sysOREntry", "sysORID", "sysORIndex", "sysORLastChange",
                                "sysORTable", "sysORUpTime", "sysObjectID", "sysServices",
                                "sysUpTime", "system", "systemGroup", "systemStats"}));
}

TEST(ShellCompletion, WithoutDefinitionsNothing) {
    cvt_unload();
    cvt_use_paths(nullptr, nullptr);
    EXPECT_TRUE(complete_last("query sysUp").words.empty());
    EXPECT_TRUE(complete_last("mquery _mgmt_mib_sys").words.empty());
    // Command words do not come from the definitions file, so they still complete.
    EXPECT_EQ(complete_last("disp").words, words{"display"});
}

TEST(ShellCompletion, BadRanges) {
    completion got;
    // The ranges are a start behind the end, an end of 9 in a line of 5 characters, and no line at
    // all.
    complete_word("query", 3, 2, &got);
    EXPECT_TRUE(got.words.empty());
    complete_word("query", 0, 9, &got);
    EXPECT_TRUE(got.words.empty());
    complete_word(nullptr, 0, 0, &got);
    EXPECT_TRUE(got.words.empty());
}

// A cvt_name is a pointer with a length, so the text is copied by length and no closing NUL is
// assumed.
std::string text(const cvt_name& name) {
    return std::string(name.text, name.len);
}

TEST(CvtChildNames, WalksByFullName) {
    use_repository_file();
    cvt_name names[16];
    // The underscore alone stands for the root, whose one child is iso.
    ASSERT_EQ(cvt_child_names("_", names, 16), 1);
    EXPECT_EQ(text(names[0]), "iso");
    ASSERT_GE(cvt_child_names("_ISO_org_dod_internet", names, 16), 4);
    EXPECT_EQ(text(names[0]), "directory");  // in number order
    EXPECT_EQ(text(names[1]), "mgmt");
    EXPECT_EQ(text(names[3]), "private");
    // Fewer places than children: the count is whole, the places are not overrun.
    cvt_name two[2] = {{nullptr, 0}, {nullptr, 0}};
    // The result can exceed the places given, so a caller must not read more entries than it
    // supplied.
    EXPECT_GE(cvt_child_names("_iso_org_dod_internet", two, 2), 4);
    EXPECT_EQ(text(two[1]), "mgmt");
    // With zero places the call only counts, and a leaf counts 0, which is no error.
    EXPECT_EQ(cvt_child_names("_iso_org_dod_internet_mgmt_mib_system_sysUpTime", names, 0), 0);
}

TEST(CvtChildNames, Failures) {
    use_repository_file();
    cvt_name names[16];
    // A null name or one without the leading underscore is no full name; the codes below are for
    // full names with a part that matches no node, such as an empty part or a number.
    EXPECT_EQ(cvt_child_names(nullptr, names, 16), CVT_ERR_NO_NAME);
    EXPECT_EQ(cvt_child_names("iso", names, 16), CVT_ERR_NO_NAME);
    EXPECT_EQ(cvt_child_names("_iso_gro", names, 16), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(cvt_child_names("_iso__org", names, 16), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(cvt_child_names("_iso_1", names, 16), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(cvt_child_names("_iso_org_", names, 16), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(cvt_child_names("__", names, 16), CVT_ERR_UNKNOWN_VAR);
    cvt_unload();
    cvt_use_paths(nullptr, nullptr);
    // The same name gives 1 when definitions are loaded, so this failure comes from the missing
    // file alone.
    EXPECT_EQ(cvt_child_names("_", names, 16), CVT_ERR_NO_FILE);
}

}  // namespace
