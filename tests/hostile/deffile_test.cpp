// Hostile definition files: garbage, huge and many lines, deep lines, names at the length
// limit, DOS line ends and Ctrl-Z. Each gives the result its case names or a clean refusal
// (a negative code, or exit status 1 with the converter's message), never a crash or a
// read past a buffer (the sanitizer build checks the latter).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "snmp/snmperr.h"
#include "snmp/varcvt.h"

#ifndef SOURCE_DIR
#error "SOURCE_DIR must name the source tree (for the shipped snmp.var)"
#endif

namespace {

const char kTooLong[] = "varcvt: internal symbolic buffer too small\n";

class DefFile : public ::testing::Test {
protected:
    void SetUp() override { cvt_unload(); }
    void TearDown() override {
        cvt_unload();
        for (const std::string& path : files_) std::remove(path.c_str());
    }

    std::string write_file(const std::string& bytes) {
        std::string path = ::testing::TempDir() + "hostile_" + std::to_string(getpid()) + "_" +
                           std::to_string(files_.size()) + ".var";
        files_.push_back(path);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    int16_t load(const std::string& bytes) {
        cvt_use_paths(write_file(bytes).c_str(), nullptr);
        return init_cvt();
    }

private:
    std::vector<std::string> files_;
};

std::string node_name(int32_t i) {
    cvt_name name{"", 0};
    EXPECT_TRUE(cvt_node_entry(i, &name, nullptr)) << i;
    return std::string(name.text, name.len);
}

std::vector<uint32_t> node_path(int32_t i) {
    objid id{};
    EXPECT_TRUE(cvt_node_entry(i, nullptr, &id)) << i;
    return std::vector<uint32_t>(id.subid, id.subid + id.count);
}

// Every node the loader kept is well formed: a name of no white space, a path.
void expect_sane_tables() {
    ASSERT_GE(cvt_node_count(), 0);
    ASSERT_LE(cvt_node_count(), CVT_NODES_MAX);
    for (int i = 0; i < cvt_node_count(); ++i) {
        std::string name = node_name(i);
        EXPECT_GE(name.size(), 1u) << i;
        EXPECT_LE(name.size(), static_cast<size_t>(CVT_NAME_MAX)) << i;
        EXPECT_EQ(name.find_first_of(std::string(" \t\n\r\v\f\0", 7)), std::string::npos) << i;
        std::vector<uint32_t> path = node_path(i);
        ASSERT_GE(path.size(), 1u) << i;
        ASSERT_LE(path.size(), static_cast<size_t>(CVT_DEPTH_MAX)) << i;
    }
}

objid make_oid(const std::vector<uint32_t>& subs) {
    objid id{};
    id.count = static_cast<int16_t>(subs.size());
    for (size_t i = 0; i < subs.size(); ++i) id.subid[i] = subs[i];
    return id;
}

int16_t to_sym(const objid& id, std::string* out) {
    octet_string name{0, nullptr};
    int16_t rc = cvt_num_to_sym(&id, &name);
    out->assign(name.data ? reinterpret_cast<char*>(name.data) : "", name.data ? name.len : 0);
    std::free(name.data);
    return rc;
}

int16_t to_num(const std::string& text, objid* id) {
    octet_string name{static_cast<uint16_t>(text.size()),
                      reinterpret_cast<uint8_t*>(const_cast<char*>(text.c_str()))};
    return cvt_sym_to_num(&name, id);
}

// Converts every entry's path back and forth. With exact, each must name itself (not so
// for garbage, whose names may hold underscores or differ only in case).
void expect_entries_convert(bool exact = true) {
    for (int i = 0; i < cvt_node_count(); ++i) {
        std::vector<uint32_t> path = node_path(i);
        std::string name;
        ASSERT_EQ(to_sym(make_oid(path), &name), 0) << i;
        objid back{};
        int16_t rc = to_num(name, &back);
        if (!exact) continue;
        ASSERT_EQ(rc, 0) << name;
        // A node numbered 32 comes back as its number, which converts to the same path.
        ASSERT_EQ(back.count, static_cast<int16_t>(path.size())) << name;
        for (int k = 0; k < back.count; ++k)
            EXPECT_EQ(back.subid[k], path[static_cast<size_t>(k)]) << name;
    }
}

// Bytes of a fixed generator (mt19937's output is the same everywhere).
std::string garbage(uint32_t seed, size_t size) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The same garbage with a blank put in after every 31 bytes in a row that are not white
// space, so that no name can reach the length that ends the program.
std::string short_runs(std::string bytes) {
    std::string out;
    size_t run = 0;
    for (char c : bytes) {
        if (run == static_cast<size_t>(CVT_NAME_MAX) && !is_space(c)) {
            out += ' ';
            run = 0;
        }
        out += c;
        run = is_space(c) ? 0 : run + 1;
    }
    return out;
}

// How a load in a child process ended.
struct outcome {
    bool exited;
    int status;       // exit status, or the signal
    std::string err;  // everything the child wrote to standard error
};

// Loads path in a child (the loader may end the program) and converts every entry back;
// the child's exit status is 100 - the load's result when it returns.
outcome load_in_child(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return {false, -1, "pipe"};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        cvt_use_paths(path.c_str(), nullptr);
        int16_t rc = init_cvt();
        for (int i = 0; i < cvt_node_count(); ++i) {
            std::vector<uint32_t> p = node_path(i);
            std::string name;
            to_sym(make_oid(p), &name);
        }
        std::fflush(nullptr);
        _exit(100 - rc);
    }
    close(fds[1]);
    std::string err;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status), err};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1, err};
}

// A clean end: the converter's own exit with exactly its message, or a load result
// among those the loader documents, with nothing else said.
void expect_clean(const outcome& o, const std::string& what) {
    ASSERT_TRUE(o.exited) << what << ": signal " << o.status << "\n" << o.err;
    if (o.status == 1) {
        EXPECT_EQ(o.err, kTooLong) << what;
        return;
    }
    int16_t rc = static_cast<int16_t>(100 - o.status);
    EXPECT_TRUE(rc == SNMP_OK || rc == CVT_ERR_NO_NUMERIC || rc == CVT_ERR_BOUNDS ||
                rc == TBL_ERR_OVERFLOW)
        << what << ": result " << rc;
    EXPECT_EQ(o.err, "") << what;
}

std::string read_shipped() {
    std::ifstream in(std::string(SOURCE_DIR) + "/snmp.var", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The loaded tables as text, to compare two loads.
std::string tables_text() {
    std::string out;
    for (int i = 0; i < cvt_node_count(); ++i) {
        out += node_name(i);
        for (uint32_t sub : node_path(i)) {
            out += ' ';
            out += std::to_string(sub);
        }
        out += '\n';
    }
    return out;
}

std::string deep_line(int pairs, int name_len) {
    std::string line;
    for (int i = 0; i < pairs; ++i) {
        std::string name(static_cast<size_t>(name_len), static_cast<char>('a' + i % 26));
        line += name + " " + std::to_string(i % 32 + 1) + " ";
    }
    return line + "\n";
}

TEST_F(DefFile, RawBinaryGarbageEndsCleanly) {
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        outcome o = load_in_child(write_file(garbage(seed, 64 * 1024)));
        expect_clean(o, "seed " + std::to_string(seed));
    }
}

TEST_F(DefFile, GarbageWithShortRunsIsRefusedOrLoaded) {
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        cvt_unload();
        int16_t rc = load(short_runs(garbage(seed, 64 * 1024)));
        EXPECT_TRUE(rc == SNMP_OK || rc == CVT_ERR_NO_NUMERIC || rc == CVT_ERR_BOUNDS ||
                    rc == TBL_ERR_OVERFLOW)
            << "seed " << seed << ": " << rc;
        expect_sane_tables();
        expect_entries_convert(false);
    }
}

TEST_F(DefFile, GarbageMadeOfPairsFillsTheTablesAndStops) {
    // Names and numbers in random order: the loader builds nodes until a rule breaks.
    std::mt19937 gen(42);
    std::string text;
    while (text.size() < 256 * 1024) {
        std::string name;
        for (auto n = 1 + gen() % 31; n > 0; --n) name += static_cast<char>('!' + gen() % 94);
        text += name + " " + std::to_string(1 + gen() % 32) + (gen() % 8 == 0 ? "\n" : " ");
    }
    int16_t rc = load(text);
    EXPECT_TRUE(rc == SNMP_OK || rc == TBL_ERR_OVERFLOW || rc == CVT_ERR_NO_NUMERIC) << rc;
    expect_sane_tables();
    expect_entries_convert(false);
}

TEST_F(DefFile, MegabyteLines) {
    const std::string mega(1 << 20, ' ');
    struct {
        const char* what;
        std::string file;
        int16_t rc;
        int16_t nodes;
    } cases[] = {
        {"blanks, then a line", mega + "\t\niso 1 org 3\n", SNMP_OK, 2},
        {"blanks without a newline at the end", "iso 1\n" + mega, SNMP_OK, 1},
        {"one pair, then a million digits", "iso 1 a " + std::string(1 << 20, '1') + "\n",
         CVT_ERR_BOUNDS, 1},
        {"a megabyte of pairs",
         [] {
             std::string s;
             while (s.size() < (1u << 20)) s += "x 1 ";
             return s + "\n";
         }(),
         TBL_ERR_OVERFLOW, CVT_DEPTH_MAX},
    };
    for (const auto& c : cases) {
        cvt_unload();
        EXPECT_EQ(load(c.file), c.rc) << c.what;
        EXPECT_EQ(cvt_node_count(), c.nodes) << c.what;
        expect_sane_tables();
        expect_entries_convert();
    }
}

TEST_F(DefFile, MegabyteNameEndsTheProgramWithItsMessage) {
    std::string path = write_file("iso 1 " + std::string(1 << 20, 'n') + " 2\n");
    outcome o = load_in_child(path);
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, kTooLong);
}

TEST_F(DefFile, HundredThousandLines) {
    const std::string group = "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysDescr 1\n";
    std::string same, blank, distinct;
    for (int i = 0; i < 100000; ++i) {
        same += group;
        blank += i % 2 ? "\n" : " \t \n";
        // Two levels of 32: the first 1056 lines would define 32 + 1024 nodes.
        for (const std::string& part :
             {std::string("p"), std::to_string(i), std::string(" "),
              std::to_string((i / 32) % 32 + 1), std::string(" c"), std::to_string(i),
              std::string(" "), std::to_string(i % 32 + 1), std::string("\n")}) {
            distinct += part;
        }
    }
    EXPECT_EQ(load(same), SNMP_OK);
    EXPECT_EQ(cvt_node_count(), 8);
    objid id{};
    EXPECT_EQ(to_num("sysDescr_0", &id), 0);
    EXPECT_EQ(id.count, 9);

    cvt_unload();
    EXPECT_EQ(load(blank + group), SNMP_OK);
    EXPECT_EQ(cvt_node_count(), 8);

    cvt_unload();
    EXPECT_EQ(load(distinct), SNMP_OK);
    EXPECT_EQ(cvt_node_count(), 32 + 32 * 32);  // the first line of each number names it
    expect_sane_tables();
    expect_entries_convert();
}

TEST_F(DefFile, DeepLines) {
    // 128 pairs of 64-character names: the deepest node the tree holds, and a full name
    // of 8320 characters, longer than any fixed work area of 255.
    ASSERT_EQ(load(deep_line(CVT_DEPTH_MAX, CVT_NAME_MAX)), SNMP_OK);
    ASSERT_EQ(cvt_node_count(), CVT_DEPTH_MAX);
    expect_sane_tables();
    std::vector<uint32_t> path = node_path(CVT_DEPTH_MAX - 1);
    std::string name;
    ASSERT_EQ(to_sym(make_oid(path), &name), 0);
    EXPECT_EQ(name.size(), static_cast<size_t>(CVT_DEPTH_MAX * (CVT_NAME_MAX + 1)));
    objid back{};
    ASSERT_EQ(to_num(name, &back), 0);
    EXPECT_EQ(back.count, CVT_DEPTH_MAX);

    // A shallower path with a numeric tail that fills the identifier.
    cvt_unload();
    ASSERT_EQ(load(deep_line(24, CVT_NAME_MAX)), SNMP_OK);
    path = node_path(23);
    ASSERT_EQ(to_sym(make_oid(path), &name), 0);
    std::vector<uint32_t> full = path;
    while (full.size() < static_cast<size_t>(OBJID_MAX)) full.push_back(4294967295u);
    std::string tailed;
    ASSERT_EQ(to_sym(make_oid(full), &tailed), 0);
    EXPECT_EQ(tailed.compare(0, name.size(), name), 0);
    ASSERT_EQ(to_num(tailed, &back), 0);
    EXPECT_EQ(back.count, OBJID_MAX);
    // One more sub-identifier does not fit the record: refused.
    EXPECT_EQ(to_num(tailed + ".1", &back), CVT_ERR_BOUNDS);

    // A 129th pair has no room: the load stops with the first 128 nodes kept.
    cvt_unload();
    EXPECT_EQ(load(deep_line(CVT_DEPTH_MAX + 1, 5)), TBL_ERR_OVERFLOW);
    EXPECT_EQ(cvt_node_count(), CVT_DEPTH_MAX);
    expect_sane_tables();
    expect_entries_convert();
}

TEST_F(DefFile, NameOfTheLongestLengthIsKept) {
    const std::string name(CVT_NAME_MAX, 'N');
    ASSERT_EQ(load("iso 1 " + name + " 3\n"), SNMP_OK);
    ASSERT_EQ(cvt_node_count(), 2);
    EXPECT_EQ(node_name(1), name);
    std::string back;
    ASSERT_EQ(to_sym(make_oid({1, 3}), &back), 0);
    EXPECT_EQ(back, "_iso_" + name);
}

TEST_F(DefFile, NameOneCharacterLongerEndsTheProgram) {
    const std::string path = write_file("iso 1 " + std::string(CVT_NAME_MAX + 1, 'N') + " 3\n");
    EXPECT_EXIT(
        {
            cvt_use_paths(path.c_str(), nullptr);
            init_cvt();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^varcvt: internal symbolic buffer too small\n$");
    // Digits right after the longest name still belong to the name.
    const std::string glued = write_file("iso 1 " + std::string(CVT_NAME_MAX, 'N') + "3\n");
    EXPECT_EXIT(
        {
            cvt_use_paths(glued.c_str(), nullptr);
            init_cvt();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^varcvt: internal symbolic buffer too small\n$");
}

TEST_F(DefFile, DosLineEndsLoadLikeUnixOnes) {
    const std::string shipped = read_shipped();
    ASSERT_FALSE(shipped.empty());
    ASSERT_EQ(load(shipped), SNMP_OK);
    const std::string unix_tables = tables_text();
    ASSERT_GT(cvt_node_count(), 100);

    std::string dos;
    for (char c : shipped) {
        if (c == '\n') dos += '\r';
        dos += c;
    }
    cvt_unload();
    ASSERT_EQ(load(dos + "\x1A"), SNMP_OK);
    EXPECT_EQ(tables_text(), unix_tables);
    expect_entries_convert();
}

TEST_F(DefFile, CtrlZEndsTheFile) {
    const std::string shipped = read_shipped();
    // Cut in the middle of a line: what stands before loads, the rest (garbage that
    // would end the program included) is never read.
    size_t cut = shipped.find('\n', shipped.size() / 2) + 5;
    ASSERT_LT(cut, shipped.size());
    std::string head = shipped.substr(0, cut);
    size_t line_start = head.rfind('\n') + 1;
    std::string whole_lines = head.substr(0, line_start);

    const std::string after = "\n" + std::string(100, 'Z') + " 1\n" + garbage(7, 4096);
    int16_t rc_cut = load(head + "\x1A" + after);
    std::string cut_tables = tables_text();
    cvt_unload();
    int16_t rc_plain = load(head);
    EXPECT_EQ(rc_cut, rc_plain);
    EXPECT_EQ(cut_tables, tables_text());

    cvt_unload();
    EXPECT_EQ(load(whole_lines + "\x1A" + after), SNMP_OK);
    const std::string before = tables_text();
    cvt_unload();
    EXPECT_EQ(load(whole_lines), SNMP_OK);
    EXPECT_EQ(before, tables_text());

    cvt_unload();
    EXPECT_EQ(load("\x1A" + after), SNMP_OK);
    EXPECT_EQ(cvt_node_count(), 0);
}

TEST_F(DefFile, CarriageReturnsAloneAreRefused) {
    // Only a CR before a newline is dropped; old Mac line ends leave a CR where a
    // number must stand.
    EXPECT_EQ(load("iso 1\rorg 3\r"), CVT_ERR_NO_NUMERIC);
    EXPECT_EQ(cvt_node_count(), 1);
    cvt_unload();
    EXPECT_EQ(load("iso 1\r\r\norg 3\r\n"), CVT_ERR_NO_NUMERIC);
    EXPECT_EQ(cvt_node_count(), 1);
}

}  // namespace
