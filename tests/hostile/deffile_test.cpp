// Hostile definition files: garbage, huge and many lines, deep lines, names at the length
// limit, DOS line ends and Ctrl-Z. Each gives the result its case names or a clean refusal
// (a negative code, or exit status 1 with the converter's message), never a crash or a
// read past a buffer (the sanitizer build checks the latter).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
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
#include "snmp/names/varcvt.h"
#include "snmp/names/varcvt_index_internal.h"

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
        for (size_t k = 0; k < path.size(); ++k) EXPECT_EQ(back.subid[k], path[k]) << name;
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

// Indexes: a definitions file with the index that mib2var -i writes beside it.
class DefIndex : public DefFile {
protected:
    std::string indexed(const std::string& bytes) {
        std::string path = write_file(bytes);
        extra_.push_back(path + ".idx");
        EXPECT_EQ(cvt_write_index(path.c_str()), SNMP_OK);
        cvt_unload();
        return path;
    }
    static int16_t load_path(const std::string& path) {
        cvt_unload();
        cvt_use_paths(path.c_str(), nullptr);
        return init_cvt();
    }
    static std::string sym(const std::vector<uint32_t>& subs) {
        std::string name;
        EXPECT_EQ(to_sym(make_oid(subs), &name), SNMP_OK);
        return name;
    }
    static std::vector<uint32_t> num(const std::string& text) {
        objid id{};
        EXPECT_EQ(to_num(text, &id), SNMP_OK) << text;
        return std::vector<uint32_t>(id.subid, id.subid + id.count);
    }
    static void overwrite(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    void TearDown() override {
        for (const std::string& path : extra_) std::remove(path.c_str());
        DefFile::TearDown();
    }

private:
    std::vector<std::string> extra_;
};

const char kSystem[] = "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysDescr 1\n"
                       "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysUpTime 3\n";
const std::vector<uint32_t> kSysDescr{1, 3, 6, 1, 2, 1, 1, 1};

// An index in the documented layout, made by hand: nodes 1 to depth each the only child of
// the one before (a chain from the root), all named "a" but the last, "deep".
std::string chain_index(const struct stat& text, uint32_t depth) {
    using namespace cvt_index_format;
    const uint32_t count = depth + 1;
    std::vector<cvt_node> nodes(count);
    for (uint32_t n = 0; n < count; ++n) {
        cvt_node& nd = nodes[n];
        nd.parent = n == 0 ? 0 : n - 1;
        nd.number = 1;
        nd.first_child = nd.last_child = n + 1 < count ? n + 1 : 0;
        nd.children = n + 1 < count ? 1 : 0;
        nd.max_child = 1;
        nd.name_off = n + 1 < count ? 0 : 1;
        nd.name_len = n == 0 ? 0 : (n + 1 < count ? 1 : 4);
        nd.flags = CVT_UNIQUE_NAME;
    }
    const std::string names = "adeep";
    index_header head{};
    std::memcpy(head.magic, MAGIC, sizeof MAGIC);
    head.version = VERSION;
    head.order = ORDER_MARK;
    head.sections = 2;
    head.count = count;
    head.text_size = static_cast<uint64_t>(text.st_size);
    head.text_mtime = text.st_mtim.tv_sec;
    head.text_mtime_ns = static_cast<uint32_t>(text.st_mtim.tv_nsec);
    const size_t nodes_at = sizeof head + 2 * sizeof(section_entry);
    const section_entry table[2] = {
        {SECTION_NODES, 0, nodes_at, count * sizeof(cvt_node)},
        {SECTION_NAMES, 0, nodes_at + count * sizeof(cvt_node), names.size()},
    };
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    out.append(reinterpret_cast<const char*>(table), sizeof table);
    out.append(reinterpret_cast<const char*>(nodes.data()), count * sizeof(cvt_node));
    return out + names;
}

// A crafted index whose nodes chain deeper than an identifier holds: every path walk
// stops at the identifier's size, the index is doubted and the text parsed instead.
TEST_F(DefIndex, NodesDeeperThanAnIdentifierAreRefused) {
    for (uint32_t depth : {static_cast<uint32_t>(CVT_DEPTH_MAX), 129u, 200u, 5000u, 40000u}) {
        SCOPED_TRACE(depth);
        std::string path = indexed(kSystem);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        overwrite(path + ".idx", chain_index(st, depth));
        const bool fits = depth <= static_cast<uint32_t>(CVT_DEPTH_MAX);
        ASSERT_EQ(load_path(path), SNMP_OK);
        objid id{};
        ::testing::internal::CaptureStderr();
        int16_t rc = to_num("deep", &id);
        std::string err = ::testing::internal::GetCapturedStderr();
        if (fits) {
            EXPECT_EQ(rc, SNMP_OK);
            EXPECT_EQ(id.count, CVT_DEPTH_MAX);
        } else {
            EXPECT_NE(rc, SNMP_OK);
            EXPECT_EQ(err, "sorry, quick lookup failed on variable deep\n");
        }
        ASSERT_EQ(load_path(path), SNMP_OK);
        objid typed{};
        cvt_typed_to_num("deep.0", false, &typed);
        EXPECT_LE(typed.count, OBJID_MAX);
        ASSERT_EQ(load_path(path), SNMP_OK);
        for (int32_t i = 0; i < cvt_node_count(); ++i) {
            objid p{};
            if (cvt_node_entry(i, nullptr, &p)) {
                ASSERT_LE(p.count, OBJID_MAX);
            }
        }
        // Past the deep node, the tree is the text's.
        if (!fits) {
            EXPECT_EQ(cvt_node_count(), 9);
            EXPECT_EQ(sym(kSysDescr), "_iso_org_dod_internet_mgmt_mib_system_sysDescr");
        }
        cvt_unload();
    }
}

// The definitions file and its index rewritten in place (truncated, then written anew, as
// cp does) after a load, as during agentfetch's wait for a reply: no signal from lost
// pages of a mapping. The text read whole keeps every name; through the index the names
// read before stay, and one not read before is the file's as loaded or an error.
TEST_F(DefIndex, FilesRewrittenAfterTheLoadKeepTheNamesRead) {
    std::string text = kSystem;
    for (int i = 0; i < 3000; ++i) {
        text += "iso 1 org 3 filler" + std::to_string(i) + " " + std::to_string(10 + i) + "\n";
    }
    text += "iso 1 org 3 dod 6 internet 1 private 4 enterprises 1 last 9\n";
    for (bool with_index : {true, false}) {
        SCOPED_TRACE(with_index);
        std::string path = with_index ? indexed(text) : write_file(text);
        EXPECT_EXIT(
            {
                cvt_use_paths(path.c_str(), nullptr);
                auto read_before = [] {
                    objid id{};
                    std::string name;
                    return to_num("last", &id) == SNMP_OK && id.count == 7 &&
                           to_sym(make_oid({1, 3, 6, 1, 4, 1, 9, 5}), &name) == SNMP_OK &&
                           name == "_iso_org_dod_internet_private_enterprises_last_5";
                };
                if (!read_before()) std::exit(2);
                // Cut short, then something else written at its place.
                overwrite(path, "iso 1\n");
                overwrite(path + ".idx", "");
                overwrite(path + ".idx", std::string(4096, 'x'));
                if (!read_before()) std::exit(3);
                objid id{};
                std::string name;
                int16_t rc = to_num("filler1500_2", &id);
                bool kept = rc == SNMP_OK && id.count == 4 && id.subid[2] == 1510;
                if (!kept && (!with_index || rc == SNMP_OK)) std::exit(4);
                rc = to_sym(make_oid({1, 3, 2999 + 10, 1}), &name);
                kept = rc == SNMP_OK && name == "_iso_org_filler2999_1";
                if (!kept && !with_index) std::exit(5);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// An edit in the same second as the index was written, the size unchanged: the index no
// longer describes the file (its time differs in the nanoseconds), so the text is parsed;
// and mib2var -i writes the index of the text, whatever index lies beside it.
TEST_F(DefIndex, SameSecondEditMakesTheIndexStale) {
    std::string path = indexed(kSystem);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string edited = kSystem;
    edited.replace(edited.find("sysDescr"), 8, "sysDESCR");
    overwrite(path, edited);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(load_path(path), SNMP_OK);
    EXPECT_EQ(sym(kSysDescr), "_iso_org_dod_internet_mgmt_mib_system_sysDESCR");

    // The same time to the nanosecond makes the index look current: only a new one helps.
    times[1] = before.st_mtim;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(load_path(path), SNMP_OK);
    EXPECT_EQ(sym(kSysDescr), "_iso_org_dod_internet_mgmt_mib_system_sysDescr");
    ASSERT_EQ(cvt_write_index(path.c_str()), SNMP_OK);
    ASSERT_EQ(load_path(path), SNMP_OK);
    EXPECT_EQ(sym(kSysDescr), "_iso_org_dod_internet_mgmt_mib_system_sysDESCR");
}

}  // namespace
