// Net-SNMP's output forms: the DISPLAY-HINT formatter, the companion file's loader and
// whole lines, one row per case.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>
#include "snmp/display/format.h"
#include "snmp/display/hint.h"
#include "snmp/display/info.h"

namespace {

using namespace display;

std::string octets(const char* hint, std::vector<uint8_t> bytes) {
    std::string out;
    EXPECT_TRUE(format_octets(hint, bytes.data(), bytes.size(), &out)) << hint;
    return out;
}

TEST(DisplayHint, OctetFormats) {
    struct row {
        const char* hint;
        std::vector<uint8_t> bytes;
        const char* text;
    } rows[] = {
        {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d", {0x07, 0xeb, 1, 2, 16, 45, 55, 0, '+', 0, 0},
         "2027-1-2,16:45:55.0,+0:0"},
        {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d", {0x07, 0xeb, 1, 2, 16, 45, 55, 0}, "2027-1-2,16:45:55.0"},
        {"1x:", {0xf2, 0xba, 0x6e, 0xf2, 0xfa, 0xc6}, "f2:ba:6e:f2:fa:c6"},
        {"255a", {'l', 'o'}, "lo"},
        {"1d.1d.1d.1d", {127, 0, 0, 1}, "127.0.0.1"},
        {"2x:", {0xfe, 0x80, 0, 0, 0, 0, 0, 1}, "fe80:0000:0000:0001"},
        {"1d.1d.1d.1d%4d", {10, 0, 0, 1, 0, 0, 0, 3}, "10.0.0.1%3"},
        {"*1x:/1x:", {2, 0xaa, 0xbb, 0xcc}, "aa:bb/cc"},
        {"1o", {8}, "10"},
        {"1x:", {}, ""},
    };
    for (const row& r : rows) EXPECT_EQ(octets(r.hint, r.bytes), r.text) << r.hint;
}

TEST(DisplayHint, EachHintByItsOwnText) {
    // One buffer holding one hint after another, of the same length: each is read as
    // itself, not as the one before at the same place.
    char hint[4] = {};
    const std::vector<uint8_t> bytes = {10, 11, 12};
    for (int round = 0; round < 2; ++round) {
        std::memcpy(hint, "1x:", 4);
        EXPECT_EQ(octets(hint, bytes), "0a:0b:0c");
        std::memcpy(hint, "1d.", 4);
        EXPECT_EQ(octets(hint, bytes), "10.11.12");
    }
    // More specs than are kept read, and a hint too long to keep.
    std::string many;
    for (int i = 0; i < 25; ++i) many += "1d.";
    std::vector<uint8_t> bytes25(25, 7);
    std::string want;
    for (int i = 0; i < 25; ++i) want += i ? ".7" : "7";
    EXPECT_EQ(octets(many.c_str(), bytes25), want);
    EXPECT_EQ(octets(many.c_str(), bytes25), want);
}

TEST(DisplayHint, IntegerFormatsAndRefusals) {
    struct row {
        const char* hint;
        int64_t value;
        const char* text;
    } rows[] = {
        {"d-2", 5, "0.05"}, {"d-2", 1234, "12.34"}, {"d-2", -5, "-0.05"}, {"d-1", 0, "0.0"},
        {"d", 42, "42"},    {"x", 255, "ff"},       {"o", 8, "10"},       {"b", 5, "101"},
    };
    for (const row& r : rows) {
        std::string out;
        EXPECT_TRUE(format_integer(r.hint, r.value, &out)) << r.hint;
        EXPECT_EQ(out, r.text) << r.hint;
    }
    // A refused hint leaves the text as it was.
    for (const char* bad : {"", "q", "1", "*", "1q", "99999999d", "*x"}) {
        std::string out = "kept";
        uint8_t b[] = {1, 2};
        EXPECT_FALSE(format_octets(bad, b, sizeof b, &out)) << bad;
        EXPECT_EQ(out, "kept") << bad;
    }
    for (const char* bad : {"", "q", "d-", "dx", "x2", "d-12345"}) {
        std::string out = "kept";
        EXPECT_FALSE(format_integer(bad, 3, &out)) << bad;
        EXPECT_EQ(out, "kept") << bad;
    }
}

// A companion of a few nodes, in number order, with lines to pass over.
const char COMPANION[] =
    "# snmp.var.info 1\n"
    "1.3.6.1.2.1.1.2\tSNMPv2-MIB\tsysObjectID\tscalar\tOBJECT IDENTIFIER\t\t\t\t\t\t\n"
    "1.3.6.1.2.1.1.3\tSNMPv2-MIB\tsysUpTime\tscalar\tTimeTicks\t\t\t\t\t\t\n"
    "1.3.6.1.2.1.1.5\tSNMPv2-MIB\tsysName\tscalar\tOCTET STRING\t\t\t\t\t\t\n"
    "1.3.6.1.2.1.2.2.1\tIF-MIB\tifEntry\tentry\t\t\t\t\t\t\tIF-MIB::ifIndex\n"
    "1.3.6.1.2.1.2.2.1.1\tIF-MIB\tifIndex\tcolumn\tInteger32\t\t\t\t\t\t\n"
    "1.3.6.1.2.1.2.2.1.6\tIF-MIB\tifPhysAddress\tcolumn\tOCTET STRING\tSNMPv2-TC::PhysAddress\t1x:\t\t\t\t\n"
    "1.3.6.1.2.1.2.2.1.8\tIF-MIB\tifOperStatus\tcolumn\tINTEGER\t\t\tup(1) down(2)\t\t\t\n"
    "1.3.6.1.2.1.4.34.1\tIP-MIB\tipAddressEntry\tentry\t\t\t\t\t\t\tIP-MIB::ipAddressAddrType IP-MIB::ipAddressAddr\n"
    "1.3.6.1.2.1.4.34.1.1\tIP-MIB\tipAddressAddrType\tcolumn\tINTEGER\t\t\tipv4(1) ipv6(2)\t\t\t\n"
    "1.3.6.1.2.1.4.34.1.2\tIP-MIB\tipAddressAddr\tcolumn\tOCTET STRING\tINET-ADDRESS-MIB::InetAddress\t\t\t\t\t\n"
    "1.3.6.1.2.1.4.34.1.3\tIP-MIB\tipAddressIfIndex\tcolumn\tInteger32\t\t\t\t\t\t\n"
    "1.3.6.1.2.1.98\tX\tbadkind\tweird\t\t\t\t\t\t\t\n"
    "1.3.6.1.2.1.99\tX\tbadline\tcolumn\n"
    "1.3.6.1.4.1.2021.99\tUCD\tvolts\tscalar\tInteger32\tUCD::Volts\td-2\t\t\t\t\n"
    "1.3.6.1.4.1.8072.3.2.10\tNET-SNMP-TC\tlinux\tother\t\t\t\t\t\t\t\n"
    "1.3.6.1.6.3.10.2.1.3\tSNMP-FRAMEWORK-MIB\tsnmpEngineTime\tscalar\tInteger32\t\t\t\tseconds\t\t\n"
    "1.3.6.1.6.3.16.1.5.2.1\tV\tvEntry\tentry\t\t\t\t\t\t\tV::vName IMPLIED V::vLabel\n"
    "1.3.6.1.6.3.16.1.5.2.1.1\tV\tvName\tcolumn\tOCTET STRING\t\t\t\t\t\t\n"
    "1.3.6.1.6.3.16.1.5.2.1.2\tV\tvLabel\tcolumn\tOCTET STRING\t\t\t\t\t\t\n"
    "1.3.6.1.x\tX\tbadnumber\tscalar\t\t\t\t\t\t\t\n";

objid oid_of(std::initializer_list<uint32_t> arcs) {
    objid id{};
    for (uint32_t a : arcs) id.subid[id.count++] = a;
    return id;
}

TEST(DisplayInfo, LoadsGoodLinesAndFindsThem) {
    info_table t;
    EXPECT_EQ(t.load(COMPANION, sizeof COMPANION - 1), 0);
    uint32_t arcs[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 4};
    size_t matched = 0;
    const info_node* n = t.deepest(arcs, 11, &matched);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name, "ifOperStatus");
    EXPECT_EQ(matched, 10u);
    EXPECT_EQ(label_of(n->labels, 2), "down");
    EXPECT_EQ(t.parent(n)->name, "ifEntry");
    EXPECT_EQ(t.qualified("IF-MIB::ifIndex")->name, "ifIndex");
    EXPECT_EQ(t.qualified("OTHER-MIB::ifIndex"), nullptr);
    EXPECT_EQ(t.named({}, "badkind"), nullptr);
    size_t readable = 0;
    for (const info_node* node = t.first(); node; node = t.next(node)) ++readable;
    EXPECT_EQ(readable, 17u);  // the three lines that do not read are passed over
    EXPECT_EQ(t.load("not a companion\n", 16), -1);
}

// One table given file after file (released between them), as the fuzz target keeps one:
// the room the first file's lines took holds the next one's, and nothing of the first is
// found again.
TEST(DisplayInfo, ReleasedTableTakesTheNextFileWhole) {
    auto file = [](const char* module, uint32_t lines) {
        std::string text = "# snmp.var.info 1\n";
        for (uint32_t i = 1; i <= lines; ++i) {
            text += "1.3.6.1.4.1.99999." + std::to_string(i) + "\t" + module + "\t" + module +
                    std::to_string(i) + "\tscalar\tInteger32\t\t\t\t\t\t\n";
        }
        return text;
    };
    info_table t;
    std::string big = file("A", 300);  // more lines than one block of nodes or of arcs holds
    ASSERT_EQ(t.load(big.data(), big.size()), 0);
    uint32_t arcs[] = {1, 3, 6, 1, 4, 1, 99999, 250};
    ASSERT_NE(t.exact(arcs, 8), nullptr);
    EXPECT_EQ(t.exact(arcs, 8)->name, "A250");
    ASSERT_NE(t.named({}, "A7"), nullptr);
    t.release();
    EXPECT_EQ(t.first(), nullptr);
    std::string small = file("B", 20);
    ASSERT_EQ(t.load(small.data(), small.size()), 0);
    EXPECT_EQ(t.exact(arcs, 8), nullptr);
    EXPECT_EQ(t.named({}, "A7"), nullptr);
    arcs[7] = 20;
    ASSERT_NE(t.exact(arcs, 8), nullptr);
    EXPECT_EQ(t.exact(arcs, 8)->name, "B20");
    EXPECT_EQ(t.parent(t.exact(arcs, 8)), nullptr);
    size_t readable = 0;
    for (const info_node* node = t.first(); node; node = t.next(node)) {
        EXPECT_EQ(node->module, "B");
        ++readable;
    }
    EXPECT_EQ(readable, 20u);
}

// A file of many pieces, read as lookups need it: every line is found, the way the file
// was when it was opened; once the file changes, what was not read yet is missed, never
// read from the new bytes.
TEST(DisplayInfo, FileReadPieceByPieceStopsWhenItChanges) {
    std::string text = "# snmp.var.info 1\n";
    for (uint32_t i = 1; i <= 3000; ++i) {
        text += "1.3.6.1.4.1.99999." + std::to_string(i) + "\tT-MIB\tnode" + std::to_string(i) +
                "\tscalar\tInteger32\t\t\t\t\t\t\n";
    }
    ASSERT_GT(text.size(), 100000u);
    std::string path = testing::TempDir() + "display_paged_" + std::to_string(getpid()) + ".info";
    auto write = [&](const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    };
    auto lookup = [](const info_table* t, uint32_t last) -> std::string {
        uint32_t arcs[] = {1, 3, 6, 1, 4, 1, 99999, last, 0};
        size_t matched = 0;
        const info_node* n = t->deepest(arcs, 9, &matched);
        return n ? std::string(n->name) : "";
    };
    write(text);
    use_info_path(path.c_str());
    const info_table* t = run_info();
    ASSERT_NE(t, nullptr);
    for (uint32_t i : {1u, 1500u, 3000u, 2u, 2999u}) EXPECT_EQ(lookup(t, i), "node" + std::to_string(i));
    // Changed in size: the lines read stay, the rest is missed.
    std::string changed = text;
    for (size_t at = changed.find("node"); at != std::string::npos; at = changed.find("node", at + 1))
        changed.replace(at, 4, "edit");
    changed += "# longer now\n";
    write(changed);
    EXPECT_EQ(lookup(t, 1500), "node1500");
    EXPECT_EQ(lookup(t, 1500), "node1500");
    for (uint32_t i : {700u, 2200u}) {
        std::string name = lookup(t, i);
        EXPECT_TRUE(name.rfind("edit", 0) != 0) << name;
    }
    reset_info();
    use_info_path(path.c_str());
    EXPECT_EQ(lookup(run_info(), 700), "edit700");
    reset_info();
    std::remove(path.c_str());
}

TEST(DisplayFormat, LinesAsNetSnmpPrintsThem) {
    info_table t;
    ASSERT_EQ(t.load(COMPANION, sizeof COMPANION - 1), 0);
    uint8_t mac[] = {0xf2, 0xba, 0x6e, 0xf2, 0xfa, 0xc6};
    uint8_t engine[] = {0x80, 0, 0x1f, 0x88};
    uint8_t name[] = {'Z', 0xc3, 0xbc, 'r', 'i', 'c', 'h'};
    auto integer = [](int32_t v) { var_value x{}; x.type = VT_INTEGER; x.integer = v; return x; };
    auto string = [](uint8_t* d, size_t n) {
        var_value x{};
        x.type = VT_STRING;
        x.string = octet_string{static_cast<uint16_t>(n), d};
        return x;
    };
    var_value ticks{};
    ticks.type = VT_TIMETICKS;
    ticks.unsigned32 = 28021;
    var_value days{};
    days.type = VT_TIMETICKS;
    days.unsigned32 = 8640000 * 2 + 100;
    var_value linux_id{};
    linux_id.type = VT_OBJID;
    linux_id.oid = oid_of({1, 3, 6, 1, 4, 1, 8072, 3, 2, 10});
    struct row {
        objid name;
        var_value value;
        const char* letters;
        const char* line;
    } rows[] = {
        {oid_of({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}), integer(1), "", "IF-MIB::ifOperStatus.1 = INTEGER: up(1)"},
        {oid_of({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}), integer(1), "e", "IF-MIB::ifOperStatus.1 = INTEGER: 1"},
        {oid_of({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}), integer(1), "q", "IF-MIB::ifOperStatus.1 up"},
        {oid_of({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}), integer(1), "n", ".1.3.6.1.2.1.2.2.1.8.1 = INTEGER: up(1)"},
        {oid_of({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}), integer(9), "s", "ifOperStatus.1 = INTEGER: 9"},
        {oid_of({1, 3, 6, 1, 2, 1, 2, 2, 1, 6, 2}), string(mac, 6), "",
         "IF-MIB::ifPhysAddress.2 = STRING: f2:ba:6e:f2:fa:c6"},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 5, 0}), string(engine, 4), "",
         "SNMPv2-MIB::sysName.0 = Hex-STRING: 80 00 1F 88 "},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 5, 0}), string(name, 7), "", "SNMPv2-MIB::sysName.0 = STRING: \"Z\xc3\xbcrich\""},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 5, 0}), string(name, 0), "", "SNMPv2-MIB::sysName.0 = \"\""},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 5, 0}), string(name, 7), "x", "SNMPv2-MIB::sysName.0 = Hex-STRING: 5A C3 BC 72 69 63 68 "},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 3, 0}), ticks, "", "SNMPv2-MIB::sysUpTime.0 = Timeticks: (28021) 0:04:40.21"},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 3, 0}), days, "", "SNMPv2-MIB::sysUpTime.0 = Timeticks: (17280100) 2 days, 0:00:01.00"},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 3, 0}), ticks, "t", "SNMPv2-MIB::sysUpTime.0 = 28021"},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 3, 0}), ticks, "Q", "SNMPv2-MIB::sysUpTime.0 = 0:0:04:40.21"},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 2, 0}), linux_id, "", "SNMPv2-MIB::sysObjectID.0 = OID: NET-SNMP-TC::linux"},
        {oid_of({1, 3, 6, 1, 2, 1, 1, 2, 0}), linux_id, "v", "OID: NET-SNMP-TC::linux"},
        {oid_of({1, 3, 6, 1, 6, 3, 10, 2, 1, 3, 0}), integer(7), "", "SNMP-FRAMEWORK-MIB::snmpEngineTime.0 = INTEGER: 7 seconds"},
        {oid_of({1, 3, 6, 1, 6, 3, 10, 2, 1, 3, 0}), integer(7), "U", "SNMP-FRAMEWORK-MIB::snmpEngineTime.0 = INTEGER: 7"},
        {oid_of({1, 3, 6, 1, 4, 1, 2021, 99, 0}), integer(1234), "", "UCD::volts.0 = INTEGER: 12.34"},
        {oid_of({1, 3, 6, 1, 2, 1, 4, 34, 1, 3, 1, 4, 127, 0, 0, 1}), integer(1), "",
         "IP-MIB::ipAddressIfIndex.ipv4.\"127.0.0.1\" = INTEGER: 1"},
        {oid_of({1, 3, 6, 1, 2, 1, 4, 34, 1, 3, 1, 4, 127, 0, 0, 1}), integer(1), "b",
         "IP-MIB::ipAddressIfIndex.1.4.127.0.0.1 = INTEGER: 1"},
        {oid_of({1, 3, 6, 1, 6, 3, 16, 1, 5, 2, 1, 1, 3, 'a', 'l', 'l', 'x', 'y'}), integer(1), "s",
         "vName.\"all\".'xy' = INTEGER: 1"},
        // An index that does not fit its INDEX stays numbers.
        {oid_of({1, 3, 6, 1, 2, 1, 4, 34, 1, 3, 1, 9, 1}), integer(1), "s", "ipAddressIfIndex.1.9.1 = INTEGER: 1"},
        {oid_of({1, 3, 5}), integer(1), "", "iso.3.5 = INTEGER: 1"},
    };
    for (const row& r : rows) {
        uint32_t flags = 0;
        char bad = 0;
        ASSERT_TRUE(read_letters(r.letters, &flags, &bad));
        var_bind bind{r.name, r.value};
        EXPECT_EQ(format_binding(bind, flags, &t), r.line) << r.letters;
    }
}

TEST(DisplayFormat, UnknownLetterRefused) {
    uint32_t flags = 0;
    char bad = 0;
    EXPECT_FALSE(read_letters("nZ", &flags, &bad));
    EXPECT_EQ(bad, 'Z');
    EXPECT_TRUE(read_letters("nfsSvqQetxabUT", &flags, &bad));
}

}  // namespace
