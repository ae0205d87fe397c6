// Symbolic names to object identifiers, with the example definitions file snmp.var.
#include "cvt_helpers.h"

namespace {

// The prefix that most expected results share; cat adds the arcs below it.
const oid_vec SYSTEM{1, 3, 6, 1, 2, 1, 1};

// Only names the definitions file. The first conversion of a test loads it, unless the test calls
// init_cvt itself. The path is relative, so the tests depend on the working directory.
class Forward : public Cvt {
protected:
    void SetUp() override {
        Cvt::SetUp();
        cvt_use_paths("snmp.var", nullptr);
    }
};

// full is the value cvt_full_form must have after the conversion: true for a name that starts with
// an underscore, false for one looked up by its short name.
struct good_case {
    const char* name;
    oid_vec expected;
    bool full;
};

// The two forms treat odd parts differently. In a full name the gap in "1..2" counts as 0, giving
// 1, 0, 2. After a short name an empty part adds nothing, "-1" wraps to 4294967295, "x" gives 0
// and "9y" gives 9.
TEST_F(Forward, ConvertsNames) {
    const good_case cases[] = {
        {"_iso_org_dod_internet_mgmt_mib_system_sysDescr_0", cat(SYSTEM, {1, 0}), true},
        {"_ISO_Org_dod_Internet_mgmt_MIB_system_sysdescr", cat(SYSTEM, {1}), true},
        {"_iso_org_dod_internet_mgmt_mib_system_5.1", cat(SYSTEM, {5, 1}), true},
        {"_iso_org_dod_internet_mgmt_mib_system_sysDescr_0_1", cat(SYSTEM, {1, 0, 1}), true},
        {"_iso_org_dod_internet_mgmt_mib_system_sysDescr_1..2", cat(SYSTEM, {1, 1, 0, 2}), true},
        {"_iso_org_dod_internet_mgmt_mib_system_sysUpTime_4294967295",
         cat(SYSTEM, {3, 4294967295u}), true},
        {"_iso_org_dod_internet_", {1, 3, 6, 1}, true},
        {"_", {}, true},
        {"_iso_org_dod_internet_4.1.311", {1, 3, 6, 1, 4, 1, 311}, true},
        {"_1.3", {1, 3}, true},
        {"sysUpTime_0", cat(SYSTEM, {3, 0}), false},
        {"SYSUPTIME", cat(SYSTEM, {3}), false},
        {"internet_2_1", {1, 3, 6, 1, 2, 1}, false},
        {"sysDescr_ 7_+8_-1_x_9y", cat(SYSTEM, {1, 7, 8, 4294967295u, 0, 9}), false},
        {"sysDescr__1_", cat(SYSTEM, {1, 1}), false},  // empty parts add nothing
    };
    for (const good_case& c : cases) {
        EXPECT_EQ(num(c.name), c.expected) << c.name;
        // cvt_full_form is shared state that the conversion sets, so it has to be read before
        // another name is converted.
        EXPECT_EQ(cvt_full_form, c.full) << c.name;
    }
}

// kept is what the identifier holds when the conversion stops: the arcs resolved before the part
// that failed.
struct bad_case {
    const char* name;
    int16_t code;
    oid_vec kept;
};

// A failing part adds nothing, not even its valid beginning: "_iso_1-2" keeps only the 1 of iso.
// 4294967296 is one more than 32 bits hold, so it is a bounds error and not an unknown name.
TEST_F(Forward, RejectsNames) {
    const bad_case cases[] = {
        {"_iso_org_dod_internet_mgmt_mib_system_sysDescr_0_1_2", CVT_ERR_UNKNOWN_VAR,
         cat(SYSTEM, {1, 0})},
        {"_iso_org_dod_internet_mgmt_mib_system_sysDesc_0", CVT_ERR_UNKNOWN_VAR, SYSTEM},
        {"_iso__org", CVT_ERR_UNKNOWN_VAR, {1}},
        {"_iso_1-2", CVT_ERR_UNKNOWN_VAR, {1}},
        {"_iso_4294967296", CVT_ERR_BOUNDS, {1}},
        {"sysDescr_99999999999", CVT_ERR_BOUNDS, cat(SYSTEM, {1})},
    };
    for (const bad_case& c : cases) {
        oid_vec got;
        EXPECT_EQ(to_num(c.name, &got), c.code) << c.name;
        EXPECT_EQ(got, c.kept) << c.name;
    }
}

TEST_F(Forward, UnknownShortNameIsReported) {
    oid_vec got;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(to_num("nosuch_0", &got), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "sorry, quick lookup failed on variable nosuch\n");
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(cvt_full_form);
}

TEST_F(Forward, TakesTextUpToLengthOrZeroByte) {
    objid id{};
    char text[] = "_iso_org_dod\0_internet";
    // The length 200 is larger than the array, so the conversion has to stop at the zero byte
    // after "dod".
    octet_string longer{200, reinterpret_cast<uint8_t*>(text)};
    ASSERT_EQ(cvt_sym_to_num(&longer, &id), 0);
    EXPECT_EQ(oid_vec(id.subid, id.subid + id.count), (oid_vec{1, 3, 6}));
    octet_string shorter{8, reinterpret_cast<uint8_t*>(text)};  // "_iso_org"
    ASSERT_EQ(cvt_sym_to_num(&shorter, &id), 0);
    EXPECT_EQ(oid_vec(id.subid, id.subid + id.count), (oid_vec{1, 3}));
    EXPECT_STREQ(text, "_iso_org_dod");  // the caller's text is left alone
}

TEST_F(Forward, FillsAWholeObjectIdentifier) {
    std::string tail;
    // Four arcs for internet and OBJID_MAX - 4 numbers fill the identifier exactly. Counting from
    // 0, the last number is OBJID_MAX - 5.
    for (int i = 0; i < OBJID_MAX - 4; ++i) {
        tail.append(i ? "." : "").append(std::to_string(i));
    }
    oid_vec got;
    ASSERT_EQ(to_num("_iso_org_dod_internet_" + tail, &got), 0);
    ASSERT_EQ(got.size(), static_cast<size_t>(OBJID_MAX));
    EXPECT_EQ(got.back(), static_cast<uint32_t>(OBJID_MAX - 5));
    // One arc too many is refused, and those that fitted stay in place.
    EXPECT_EQ(to_num("_iso_org_dod_internet_" + tail + ".1", &got), CVT_ERR_BOUNDS);
    EXPECT_EQ(got.size(), static_cast<size_t>(OBJID_MAX));

    std::string suffix;
    // The short form has its own limit to meet: sysDescr stands for 8 arcs, which leaves OBJID_MAX
    // - 8 for the suffix.
    for (int i = 0; i < OBJID_MAX - 8; ++i) {
        suffix.append("_").append(std::to_string(i));
    }
    ASSERT_EQ(to_num("sysDescr" + suffix, &got), 0);
    EXPECT_EQ(got.size(), static_cast<size_t>(OBJID_MAX));
    EXPECT_EQ(to_num("sysDescr" + suffix + "_1", &got), CVT_ERR_BOUNDS);
}

// The name must match whole, with case ignored, and the suffix is not converted: "MGMT_1_2" gives
// just the path of mgmt. A null name or a null target gives false.
TEST_F(Forward, QuickLookupFindsTheNameBeforeTheFirstUnderscore) {
    // The tree is loaded explicitly here, as quick_lookup is called directly and not through a
    // conversion.
    ASSERT_EQ(init_cvt(), 0);
    objid id{};
    ASSERT_TRUE(quick_lookup("MGMT_1_2", &id));
    EXPECT_EQ(oid_vec(id.subid, id.subid + id.count), (oid_vec{1, 3, 6, 1, 2}));
    EXPECT_FALSE(quick_lookup("mgm", &id));
    EXPECT_FALSE(quick_lookup(nullptr, &id));
    EXPECT_FALSE(quick_lookup("mgmt", nullptr));
}

}  // namespace
