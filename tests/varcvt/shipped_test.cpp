// The definitions file shipped with the programs: MIB-II of RFC 1213.
#include <cctype>
#include <map>
#include "cvt_helpers.h"

namespace {

class Shipped : public Cvt {
protected:
    void SetUp() override {
        Cvt::SetUp();
        // Relative to the working directory, so the suite has to run two levels below the
        // directory that holds the file.
        cvt_use_paths("../../snmp.var", nullptr);
    }
};

TEST_F(Shipped, LoadsCompletely) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    int16_t rc = init_cvt();
    // Both captures end before the first check, because a failure reported while stdout is
    // captured would not be shown.
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    std::ifstream file("../../snmp.var");
    int lines = 0;
    for (std::string line; std::getline(file, line);) {
        // Every line with at least one character counts. A line that adds no new node, or more
        // than one, therefore makes the totals differ, so a file edit must keep to one new node
        // per line.
        lines += line.empty() ? 0 : 1;
    }
    EXPECT_EQ(cvt_node_count(), lines);  // one new node per line, nothing cut short
    EXPECT_LE(cvt_node_count(), CVT_NODES_MAX);
}

TEST_F(Shipped, WellKnownNamesHaveTheirNumbers) {
    // Each name is the last level of its path, and the loop relies on that when it compares the
    // end of the full name. The first three entries lie outside the mib subtree, so they are
    // written out in full.
    const struct {
        const char* name;
        oid_vec id;
    } cases[] = {
        {"directory", {1, 3, 6, 1, 1}},
        {"experimental", {1, 3, 6, 1, 3}},
        {"enterprises", {1, 3, 6, 1, 4, 1}},
        {"mib", MIB},
        {"sysDescr", cat(MIB, {1, 1})},
        {"sysObjectID", cat(MIB, {1, 2})},
        {"sysUpTime", cat(MIB, {1, 3})},
        {"sysContact", cat(MIB, {1, 4})},
        {"sysName", cat(MIB, {1, 5})},
        {"sysLocation", cat(MIB, {1, 6})},
        {"sysServices", cat(MIB, {1, 7})},
        {"ifNumber", cat(MIB, {2, 1})},
        {"ifEntry", cat(MIB, {2, 2, 1})},
        {"ifIndex", cat(MIB, {2, 2, 1, 1})},
        {"ifDescr", cat(MIB, {2, 2, 1, 2})},
        {"ifPhysAddress", cat(MIB, {2, 2, 1, 6})},
        {"ifOperStatus", cat(MIB, {2, 2, 1, 8})},
        {"ifInOctets", cat(MIB, {2, 2, 1, 10})},
        {"ifOutOctets", cat(MIB, {2, 2, 1, 16})},
        {"ifSpecific", cat(MIB, {2, 2, 1, 22})},
        {"atNetAddress", cat(MIB, {3, 1, 1, 3})},
        {"ipForwarding", cat(MIB, {4, 1})},
        {"ipFragCreates", cat(MIB, {4, 19})},
        {"ipAdEntAddr", cat(MIB, {4, 20, 1, 1})},
        {"ipAdEntReasmMaxSize", cat(MIB, {4, 20, 1, 5})},
        {"ipRouteDest", cat(MIB, {4, 21, 1, 1})},
        {"ipRouteNextHop", cat(MIB, {4, 21, 1, 7})},
        {"ipRouteInfo", cat(MIB, {4, 21, 1, 13})},
        {"ipNetToMediaPhysAddress", cat(MIB, {4, 22, 1, 2})},
        {"ipNetToMediaType", cat(MIB, {4, 22, 1, 4})},
        {"ipRoutingDiscards", cat(MIB, {4, 23})},
        {"icmpInMsgs", cat(MIB, {5, 1})},
        {"icmpInAddrMaskReps", cat(MIB, {5, 13})},
        {"icmpOutMsgs", cat(MIB, {5, 14})},
        {"icmpOutAddrMaskReps", cat(MIB, {5, 26})},
        {"tcpRtoAlgorithm", cat(MIB, {6, 1})},
        {"tcpCurrEstab", cat(MIB, {6, 9})},
        {"tcpConnState", cat(MIB, {6, 13, 1, 1})},
        {"tcpConnRemPort", cat(MIB, {6, 13, 1, 5})},
        {"tcpInErrs", cat(MIB, {6, 14})},
        {"tcpOutRsts", cat(MIB, {6, 15})},
        {"udpNoPorts", cat(MIB, {7, 2})},
        {"udpLocalPort", cat(MIB, {7, 5, 1, 2})},
        {"egpNeighState", cat(MIB, {8, 5, 1, 1})},
        {"egpNeighEventTrigger", cat(MIB, {8, 5, 1, 15})},
        {"egpAs", cat(MIB, {8, 6})},
        {"transmission", cat(MIB, {10})},
        {"snmpInPkts", cat(MIB, {11, 1})},
        {"snmpInASNParseErrs", cat(MIB, {11, 6})},
        {"snmpInTooBigs", cat(MIB, {11, 8})},
        {"snmpOutBadValues", cat(MIB, {11, 22})},
        {"snmpOutGenErrs", cat(MIB, {11, 24})},
        {"snmpEnableAuthenTraps", cat(MIB, {11, 30})},
    };
    // Each entry is checked three ways: short name to number, number to full name, and full name
    // back to the same number.
    for (const auto& c : cases) {
        EXPECT_EQ(num(c.name), c.id) << c.name;
        std::string full = sym(c.id);
        // 21 is the length of "_iso_org_dod_internet", the prefix shared by all these entries.
        EXPECT_GE(full.size(), 21u);
        // The text after the last underscore is the last level. It works because no name in the
        // table contains an underscore, and it would be a number if the node were not defined.
        EXPECT_EQ(full.substr(full.rfind('_') + 1), c.name);
        EXPECT_EQ(num(full), c.id) << full;
    }
    // The trailing 1 is the interface index, an instance number with no node of its own.
    EXPECT_EQ(sym(cat(MIB, {2, 2, 1, 2, 1})),
              "_iso_org_dod_internet_mgmt_mib_interfaces_ifTable_ifEntry_ifDescr_1");
    // The row is indexed by an IP address, which gives four levels: the first follows an
    // underscore and the others follow points.
    EXPECT_EQ(sym(cat(MIB, {4, 21, 1, 1, 10, 0, 0, 1})),
              "_iso_org_dod_internet_mgmt_mib_ip_ipRouteTable_ipRouteEntry_ipRouteDest_10.0.0.1");
    EXPECT_EQ(num("_iso_org_dod_internet_mgmt_mib_tcp_tcpConnTable_tcpConnEntry_tcpConnState_"
                  "127.0.0.1.161.0.0.0.0.0"),
              cat(MIB, {6, 13, 1, 1, 127, 0, 0, 1, 161, 0, 0, 0, 0, 0}));
}

TEST_F(Shipped, EveryNodeRoundTrips) {
    // Loaded first, because the loop limit is read before any conversion takes place.
    ASSERT_EQ(init_cvt(), 0);
    std::map<std::string, oid_vec> first;  // a short name stands for its first node
    for (int i = 0; i < cvt_node_count(); ++i) {
        std::string name = node_name(i);
        std::string folded = name;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        oid_vec path = node_path(i);
        // emplace leaves an existing entry alone, so the map keeps the path of the lowest-numbered
        // node for each spelling without regard to case. It runs before the check, which then
        // always finds an entry.
        first.emplace(folded, path);
        // For a repeated name the expected path is that of the earlier node, not of node i.
        EXPECT_EQ(num(name), first[folded]) << name;
        // The full name spells out the whole path, so it must lead back to this very node even
        // when its short name belongs to an earlier one.
        EXPECT_EQ(num(sym(path)), path) << name;
    }
}

}  // namespace
