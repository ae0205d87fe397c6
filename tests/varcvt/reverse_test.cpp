// Object identifiers to full symbolic names, with the example definitions file snmp.var.
#include <cstdlib>
#include <string>
#include <vector>
#include "cvt_helpers.h"

namespace {

// Seven levels deep. SYSTEM_NAME spells the same path, one underscore before each level, so the
// two constants must change together.
const oid_vec SYSTEM{1, 3, 6, 1, 2, 1, 1};
const std::string SYSTEM_NAME = "_iso_org_dod_internet_mgmt_mib_system";

class Reverse : public Cvt {
protected:
    void SetUp() override {
        Cvt::SetUp();
        cvt_use_paths("snmp.var", nullptr);
    }
};

TEST_F(Reverse, ComposesFullNames) {
    // Names are used down to the first level without a node. That number follows an underscore,
    // and the rest are joined by points: 4 has no node under internet here, so 1.3.6.1.4.1.311
    // ends in "_4.1.311".
    const struct {
        oid_vec id;
        std::string expected;
    } cases[] = {
        {cat(SYSTEM, {1, 0}), SYSTEM_NAME + "_sysDescr_0"},
        {cat(SYSTEM, {3}), SYSTEM_NAME + "_sysUpTime"},
        {cat(SYSTEM, {2}), SYSTEM_NAME + "_2"},
        {{1, 3, 6, 1, 4, 1, 311}, "_iso_org_dod_internet_4.1.311"},
        {cat(SYSTEM, {1, 70000}), SYSTEM_NAME + "_sysDescr_70000"},
        {cat(SYSTEM, {1, 4294967295u, 0}), SYSTEM_NAME + "_sysDescr_4294967295.0"},
        {{0, 1}, "_0.1"},
        {{1, 3, 6, 1, 2, 1, 1, 1, 5, 6}, SYSTEM_NAME + "_sysDescr_5.6"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sym(c.id), c.expected);
    }
    // The prefix "_iso_org_dod_internet" is 4 + 4 + 4 + 9 = 21 characters long, so cutting there
    // leaves the part from "_mgmt" on.
    EXPECT_EQ(sym(cat(SYSTEM, {1, 0})).substr(21), "_mgmt_mib_system_sysDescr_0");
    EXPECT_EQ(sym(cat(SYSTEM, {1, 0})).size(), 48u);
}

// Names composed one after another (as a walk does, sharing most of their levels) come out
// as each does alone, in any order, and a tree loaded in between is the one read.
TEST_F(Reverse, OneAfterAnotherAsAlone) {
    const std::vector<oid_vec> ids = {
        cat(SYSTEM, {1, 0}),
        cat(SYSTEM, {3, 0}),
        cat(SYSTEM, {2}),
        SYSTEM,
        {1, 3, 6, 1, 2},
        cat(SYSTEM, {1}),
        cat(SYSTEM, {1, 0, 7}),
        {1, 3, 6, 1, 4, 1, 311},
        {1, 3},
        {2},
        {},
        cat(SYSTEM, {9, 9}),
    };
    std::vector<std::string> alone;
    // Each reference name is made on a freshly loaded tree, so nothing kept from an earlier name
    // can influence it.
    for (const oid_vec& id : ids) {
        cvt_unload();
        cvt_use_paths("snmp.var", nullptr);
        alone.push_back(sym(id));
    }
    cvt_unload();
    cvt_use_paths("snmp.var", nullptr);
    for (size_t round = 0; round < 3; ++round) {
        for (size_t k = 0; k < ids.size(); ++k) {
            // The stride is 1, 3, then 5, and the start 0, 1, then 2. With 12 identifiers, round 2
            // visits 2, 7, 0, 5 and so on, which puts names with different shared levels next to
            // each other.
            size_t i = (k * (2 * round + 1) + round) % ids.size();  // another order each round
            EXPECT_EQ(sym(ids[i]), alone[i]) << "round " << round << ", case " << i;
        }
    }
    // Other names for the same numbers: the tree loaded now is the one read.
    cvt_unload();
    // The numbers match the previous tree but the last names differ, so anything remembered from
    // that tree would show up as "system" or "sysDescr".
    ASSERT_EQ(load("iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 sys 1 descr 1\n"), 0);
    EXPECT_EQ(sym(cat(SYSTEM, {1, 0})), "_iso_org_dod_internet_mgmt_mib_sys_descr_0");
}

TEST_F(Reverse, FullFormAlsoAfterAShortName) {
    oid_vec id = num("sysDescr_0");
    // Converting a short name leaves this flag false. The reverse conversion must still write
    // every level.
    ASSERT_FALSE(cvt_full_form);
    EXPECT_EQ(sym(id), SYSTEM_NAME + "_sysDescr_0");
}

TEST_F(Reverse, RoundTripsEveryNode) {
    // Loaded explicitly, because the loop asks for the node count before any conversion could
    // trigger the load.
    ASSERT_EQ(init_cvt(), 0);
    for (int i = 0; i < cvt_node_count(); ++i) {
        oid_vec path = node_path(i);
        std::string name = sym(path);
        EXPECT_EQ(num(name), path) << name;
        // Two numbers below the node must survive as well, whether or not the node has children.
        EXPECT_EQ(num(name + "_7.8"), cat(path, {7, 8})) << name;
    }
}

TEST_F(Reverse, ComposesTheLongestName) {
    oid_vec id = cat(SYSTEM, {1});
    // Eight levels are named, and the rest are filled with the largest 32-bit number, ten digits
    // each, to get the longest numeric tail.
    while (id.size() < static_cast<size_t>(OBJID_MAX)) {
        id.push_back(4294967295u);
    }
    std::string name = sym(id);
    std::string tail = "4294967295";
    // Starts at 9 because eight levels are named and the ninth is already in tail, without a point
    // before it.
    for (int i = 9; i < OBJID_MAX; ++i) {
        tail += ".4294967295";
    }
    EXPECT_EQ(name, SYSTEM_NAME + "_sysDescr_" + tail);
    EXPECT_GT(name.size(), 255u);
    EXPECT_EQ(num(name), id);
}

// The name in the converter's buffer is the allocated one, name after name (the levels
// kept from the last name, a column whose index follows, a node with no name), and a
// refused identifier leaves it empty.
TEST_F(Reverse, ViewIsTheAllocatedName) {
    const std::vector<oid_vec> ids = {
        cat(SYSTEM, {1, 0}), cat(SYSTEM, {1, 7, 8}), cat(SYSTEM, {3, 0}), cat(SYSTEM, {2}),
        SYSTEM,              {1, 3, 6, 1, 4, 1, 311}, {1, 3},            {2},
        {},                  cat(SYSTEM, {1, 0}),     cat(SYSTEM, {9, 9}),
    };
    for (const oid_vec& v : ids) {
        objid id = make_oid(v);
        octet_string name{0, nullptr};
        ASSERT_EQ(cvt_num_to_sym(&id, &name), 0);
        const std::string allocated(reinterpret_cast<char*>(name.data), name.len);
        std::free(name.data);
        const char* text = nullptr;
        size_t len = 0;
        ASSERT_EQ(cvt_num_to_sym_view(&id, &text, &len), 0);
        EXPECT_EQ(std::string(text, len), allocated);
        EXPECT_EQ(text[len], '\0');
    }
    objid id = make_oid(SYSTEM);
    id.count = OBJID_MAX + 1;
    const char* text = nullptr;
    size_t len = 7;
    EXPECT_EQ(cvt_num_to_sym_view(&id, &text, &len), CVT_ERR_BOUNDS);
    EXPECT_EQ(len, 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(cvt_num_to_sym_view(nullptr, &text, &len), CVT_ERR_NO_NAME);
}

TEST_F(Reverse, ReleasesThePreviousText) {
    objid id = make_oid(cat(SYSTEM, {3}));
    // Must start with null data, since the conversion frees whatever text the string already
    // holds.
    octet_string name{0, nullptr};
    ASSERT_EQ(cvt_num_to_sym(&id, &name), 0);
    ASSERT_EQ(cvt_num_to_sym(&id, &name), 0);  // the first text is freed (leak check)
    EXPECT_STREQ(reinterpret_cast<char*>(name.data), (SYSTEM_NAME + "_sysUpTime").c_str());
    // One more than the largest allowed count. The refused call also has to leave the string
    // empty, not holding the text of the call before.
    id.count = OBJID_MAX + 1;
    EXPECT_EQ(cvt_num_to_sym(&id, &name), CVT_ERR_BOUNDS);
    EXPECT_EQ(name.data, nullptr);
    EXPECT_EQ(name.len, 0);
}

}  // namespace
