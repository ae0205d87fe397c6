// The index beside a definitions file: the same tree as parsing gives, and ignored (the
// text parsed) whenever it does not describe the file exactly or fails a check.
#include <fcntl.h>
#include <sys/stat.h>
#include <cstring>
#include <functional>
#include <random>
#include "cvt_helpers.h"

namespace {

class Index : public Cvt {
protected:
    // A definitions file with an index; the text of the tree loaded from it.
    std::string indexed(const std::string& bytes) {
        std::string path = write_file(bytes);
        extra_.push_back(path + ".idx");
        EXPECT_EQ(cvt_write_index(path.c_str()), 0);
        cvt_unload();
        return path;
    }

    static std::string tree_text() {
        std::string out;
        for (int32_t i = 0; i < cvt_node_count(); ++i) {
            out += node_name(i);
            for (uint32_t sub : node_path(i)) {
                out += ' ';
                out += std::to_string(sub);
            }
            out += "\n";
        }
        return out;
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Loads path the way the programs do, with the index when it is taken.
    static int16_t load_path(const std::string& path) {
        cvt_unload();
        cvt_use_paths(path.c_str(), nullptr);
        return init_cvt();
    }

    void TearDown() override {
        for (const std::string& path : extra_) std::remove(path.c_str());
        Cvt::TearDown();
    }

private:
    std::vector<std::string> extra_;
};

const char FILE_TEXT[] = "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysDescr 1\n"
                         "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysUpTime 3\n"
                         "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 SYSUPTIME 4\n"
                         "iso 1 org 3 dod 6 internet 1 private 4 enterprises 1 x 4294967295\n";

TEST_F(Index, GivesTheTreeThatParsingGives) {
    ASSERT_EQ(load(FILE_TEXT), 0);
    const std::string parsed = tree_text();
    std::string path = indexed(FILE_TEXT);
    ASSERT_EQ(load_path(path), 0);
    EXPECT_EQ(tree_text(), parsed);
    EXPECT_EQ(num("sysUpTime_0"), cat(MIB, {1, 3, 0}));
    EXPECT_EQ(num("_iso_org_dod_internet_private_enterprises_x_1"),
              (oid_vec{1, 3, 6, 1, 4, 1, 4294967295u, 1}));
    EXPECT_EQ(sym(cat(MIB, {1, 4, 0})), "_iso_org_dod_internet_mgmt_mib_system_SYSUPTIME_0");
}

TEST_F(Index, TheShippedFileThroughItsIndex) {
    cvt_use_paths("../../snmp.var", nullptr);
    ASSERT_EQ(init_cvt(), 0);
    const std::string parsed = tree_text();
    std::string path = indexed(read("../../snmp.var"));
    ASSERT_EQ(load_path(path), 0);
    EXPECT_EQ(tree_text(), parsed);
}

TEST_F(Index, IsIgnoredWhenTheFileChanged) {
    std::string path = indexed(FILE_TEXT);
    // Same size, other bytes, other time: the text is parsed.
    std::string changed = FILE_TEXT;
    size_t at = changed.find("Descr");
    for (size_t i = 0; i < 5; ++i) changed[at + i] = "DESCR"[i];
    write(path, changed);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(load_path(path), 0);
    EXPECT_EQ(sym(cat(MIB, {1, 1})), "_iso_org_dod_internet_mgmt_mib_system_sysDESCR");
    // A file that does not load gets no index.
    std::string bad = write_file("iso 1 org\n");
    EXPECT_EQ(cvt_write_index(bad.c_str()), CVT_ERR_NO_NUMERIC);
    EXPECT_NE(access((bad + ".idx").c_str(), F_OK), 0);
}

TEST_F(Index, DamagedIndexesAreIgnored) {
    std::string path = indexed(FILE_TEXT);
    ASSERT_EQ(load(FILE_TEXT), 0);
    const std::string parsed = tree_text();
    const std::string good = read(path + ".idx");
    ASSERT_GT(good.size(), 40u);
    std::mt19937 gen(7);
    std::vector<std::string> damaged = {"", good.substr(0, 20), good.substr(0, good.size() - 1),
                                        good + "x"};
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        bytes[gen() % bytes.size()] = static_cast<char>(gen());
        damaged.push_back(bytes);
    }
    for (const std::string& bytes : damaged) {
        write(path + ".idx", bytes);
        ASSERT_EQ(load_path(path), 0);
        // Taken or not, the tree is sound: every node converts back and forth.
        for (int32_t n = 0; n < cvt_node_count(); ++n) {
            oid_vec p = node_path(n);
            std::string name;
            ASSERT_EQ(to_sym(p, &name), 0);
        }
        // Short names go through the table at the end, damaged or not.
        oid_vec out;
        to_num("sysUpTime_0", &out);
        to_num("nothing_0", &out);
    }
    // A damage the checks cannot see (a byte of a number) gives another tree; all others
    // give the parsed one. Either way nothing is read out of bounds (the sanitizer build).
    write(path + ".idx", good);
    ASSERT_EQ(load_path(path), 0);
    EXPECT_EQ(tree_text(), parsed);
}

// Names that siblings share (ASCII case ignored) give the lowest number through the index
// as through the text, whatever their order in the file; a name no sibling shares is found
// as well where the search may stop at it.
TEST_F(Index, SharedNamesGiveTheLowestNumber) {
    const char text[] = "iso 1 a 5\n"
                        "iso 1 b 7\n"
                        "iso 1 A 2\n"
                        "iso 1 b 7 c 1\n";
    for (bool through_index : {false, true}) {
        SCOPED_TRACE(through_index);
        if (through_index) {
            ASSERT_EQ(load_path(indexed(text)), 0);
        } else {
            ASSERT_EQ(load(text), 0);
        }
        EXPECT_EQ(num("_iso_a"), (oid_vec{1, 2}));
        EXPECT_EQ(num("_iso_A"), (oid_vec{1, 2}));
        EXPECT_EQ(num("_iso_B_c"), (oid_vec{1, 7, 1}));
    }
}

// A damage that a conversion meets halfway: what it gives is what the parsed file gives,
// whichever conversion meets it first, and a message it prints comes once.
TEST_F(Index, DamageMetHalfwayGivesTheParsedAnswer) {
    std::string path = indexed(FILE_TEXT);
    const std::string good = read(path + ".idx");
    // Node 8 (sysDescr) gets a sibling link back to node 3, which its check refuses.
    constexpr size_t HEADER = 120, NODE = 36, NEXT_SIBLING = 20;
    std::string damaged = good;
    const uint32_t back = 3;
    std::memcpy(&damaged[HEADER + 8 * NODE + NEXT_SIBLING], &back, sizeof back);
    const std::vector<std::function<void()>> conversions = {
        [] {
            EXPECT_EQ(num("_iso_org_dod_internet_mgmt_mib_system_sysUpTime_0"),
                      cat(MIB, {1, 3, 0}));
        },
        [] {
            EXPECT_EQ(sym(cat(MIB, {1, 4, 0})),
                      "_iso_org_dod_internet_mgmt_mib_system_SYSUPTIME_0");
        },
        [] {
            EXPECT_EQ(num("sysUpTime_0"), cat(MIB, {1, 3, 0}));
        },
        [] {
            objid id{};
            EXPECT_EQ(cvt_typed_to_num("sysUpTime.0", false, &id), 0);
            EXPECT_EQ(oid_vec(id.subid, id.subid + id.count), cat(MIB, {1, 3, 0}));
        },
        [] {
            cvt_name names[4];
            ASSERT_EQ(cvt_child_names("_iso_org_dod_internet_mgmt_mib_system", names, 4), 3);
            EXPECT_EQ(std::string(names[1].text, names[1].len), "sysUpTime");
        },
        [] {
            ::testing::internal::CaptureStderr();
            oid_vec out;
            EXPECT_NE(to_num("sysNothing_0", &out), 0);
            EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                      "sorry, quick lookup failed on variable sysNothing\n");
        },
    };
    for (size_t i = 0; i < conversions.size(); ++i) {
        SCOPED_TRACE(i);
        write(path + ".idx", damaged);
        ASSERT_EQ(load_path(path), 0);
        conversions[i]();
        // Past the damage, the whole tree is the parsed one.
        ASSERT_EQ(load(FILE_TEXT), 0);
        const std::string parsed = tree_text();
        ASSERT_EQ(load_path(path), 0);
        conversions[i]();
        EXPECT_EQ(tree_text(), parsed);
    }
    // Damage that no conversion reaches leaves their answers alone.
    write(path + ".idx", damaged);
    ASSERT_EQ(load_path(path), 0);
    EXPECT_EQ(num("_iso_org_dod_internet_private_enterprises_x_1"),
              (oid_vec{1, 3, 6, 1, 4, 1, 4294967295u, 1}));
}

// Where an index keeps what the tests below change: its header and section table, its
// nodes (FILE_TEXT's tree has 14, sysUpTime node 9, and a file that begins with FILE_TEXT
// numbers them alike), a node's number, and the short-name table after the nodes (64
// slots for 14 nodes), whose entry is the table's second.
constexpr size_t HEADER = 120, NODE = 36, NUMBER = 4, SLOT = 8, SYSUPTIME = 9, COUNT = 14,
                 SLOTS = 64, SHORT_ENTRY = 48 + 24;

// The index with sysUpTime numbered 9 where the text says 3: a damage no check can see,
// which tells an answer of the index from one of the text.
std::string with_sysuptime_9(std::string index) {
    index[HEADER + SYSUPTIME * NODE + NUMBER] = 9;
    return index;
}

// Short names through the table of the index, through an index whose table is a section
// of a kind unknown to the reader (so it has none, and builds one), and past a damaged
// table, which sends the conversion back to the parsed text.
TEST_F(Index, ShortNamesThroughTheTableOrWithoutIt) {
    std::string path = indexed(FILE_TEXT);
    const std::string good = read(path + ".idx");
    const size_t table = HEADER + COUNT * NODE;
    ASSERT_GT(good.size(), table + SLOTS * SLOT);
    const std::string renumbered = with_sysuptime_9(good);
    std::string no_free_slot = renumbered;
    std::string out_of_range = renumbered;
    std::string unknown_kind = renumbered;
    const uint32_t kind = 99;
    std::memcpy(&unknown_kind[SHORT_ENTRY], &kind, sizeof kind);
    for (size_t at = table; at < table + SLOTS * SLOT; at += SLOT) {
        // Every slot taken by a node whose hash matches no name; every node of the table
        // past the end, its hash kept.
        const uint32_t first_node[2] = {1, 0};
        const uint32_t past_the_end = 0xFFFFFFFFu;
        std::memcpy(&no_free_slot[at], first_node, SLOT);
        if (out_of_range.compare(at, 4, std::string(4, '\0')) != 0) {
            std::memcpy(&out_of_range[at], &past_the_end, 4);
        }
    }
    const struct {
        const char* what;
        std::string bytes;
        uint32_t number;
    } cases[] = {
        {"with its table", renumbered, 9},
        {"without a table", unknown_kind, 9},
        {"no free slot", no_free_slot, 3},
        {"a node out of range", out_of_range, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(path + ".idx", c.bytes);
        ASSERT_EQ(load_path(path), 0);
        EXPECT_EQ(num("sysUpTime_0"), cat(MIB, {1, c.number, 0}));
        objid id{};
        EXPECT_EQ(cvt_typed_to_num("SYSUPTIME.0", false, &id), 0);
        EXPECT_EQ(oid_vec(id.subid, id.subid + id.count), cat(MIB, {1, c.number, 0}));
        ::testing::internal::CaptureStderr();
        oid_vec out;
        EXPECT_NE(to_num("sysNothing_0", &out), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "sorry, quick lookup failed on variable sysNothing\n");
    }
}

// An index of another format version or byte order, or whose table of sections lacks the
// nodes or lies outside the file, is not taken: the text is parsed (sysUpTime numbered 3,
// not 9). A section of an unknown kind is passed over.
TEST_F(Index, OtherVersionsAndByteOrdersAreNotTaken) {
    std::string path = indexed(FILE_TEXT);
    const std::string renumbered = with_sysuptime_9(read(path + ".idx"));
    auto with = [&](size_t at, uint32_t value) {
        std::string bytes = renumbered;
        std::memcpy(&bytes[at], &value, sizeof value);
        return bytes;
    };
    constexpr size_t VERSION_AT = 8, ORDER_AT = 12, SECTIONS_AT = 16, NODES_ENTRY = 48;
    const struct {
        const char* what;
        std::string bytes;
        uint32_t number;
    } cases[] = {
        {"as written", renumbered, 9},
        {"version 1", with(VERSION_AT, 1), 3},
        {"version 3", with(VERSION_AT, 3), 3},
        {"the other byte order", with(ORDER_AT, 0x04030201u), 3},
        {"no section table", with(SECTIONS_AT, 0), 3},
        {"too many sections", with(SECTIONS_AT, 17), 3},
        {"nodes of an unknown kind", with(NODES_ENTRY, 99), 3},
        {"nodes past the end", with(NODES_ENTRY + 8, 0x7FFFFFF0u), 3},
        {"the old magic", "snmpvar1" + renumbered.substr(8), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(path + ".idx", c.bytes);
        ASSERT_EQ(load_path(path), 0);
        EXPECT_EQ(num("sysUpTime_0"), cat(MIB, {1, c.number, 0}));
    }
}

// Read into memory (a long-running program's choice), a load takes what it reads whole: the
// index that describes the text (with_sysuptime_9, whose names are not the text's), or,
// with no index beside it, the text, parsed. Both files are then cut short and rewritten,
// which would fault on the lost pages of a mapping or fail a page read later, and the
// names stay those read at the load.
TEST_F(Index, ReadIntoMemoryTakesItWholeAndOutlivesEdits) {
    std::string text = FILE_TEXT;
    for (int i = 0; i < 1000; ++i) {
        text += "iso 1 org 3 filler" + std::to_string(i) + " " + std::to_string(10 + i) + "\n";
    }
    text += "iso 1 org 3 dod 6 internet 1 private 4 enterprises 1 last 9\n";
    struct into_memory {
        into_memory() { cvt_read_into_memory(true); }
        ~into_memory() { cvt_read_into_memory(false); }
    } scope;
    for (bool with_index : {true, false}) {
        SCOPED_TRACE(with_index ? "index" : "text");
        cvt_unload();
        std::string path = indexed(text);
        if (with_index) {
            write(path + ".idx", with_sysuptime_9(read(path + ".idx")));
        } else {
            std::remove((path + ".idx").c_str());
        }
        ASSERT_EQ(load_path(path), 0);
        EXPECT_EQ(num("sysUpTime_0"), cat(MIB, {1, with_index ? 9u : 3u, 0}));
        write(path, "iso 1\n");
        write(path + ".idx", "");
        EXPECT_EQ(sym({1, 3, 6, 1, 4, 1, 9}), "_iso_org_dod_internet_private_enterprises_last");
        EXPECT_EQ(num("filler999_2"), (oid_vec{1, 3, 1009, 2}));
        EXPECT_EQ(sym(cat(MIB, {1, 1, 0})), "_iso_org_dod_internet_mgmt_mib_system_sysDescr_0");
    }
}

}  // namespace
