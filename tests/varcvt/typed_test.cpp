// Variables as users type them (cvt_typed_to_num), with the example definitions file.
#include "cvt_helpers.h"

namespace {

const oid_vec SYSTEM{1, 3, 6, 1, 2, 1, 1};

class Typed : public Cvt {
protected:
    void SetUp() override {
        Cvt::SetUp();
        cvt_use_paths("snmp.var", nullptr);
    }

    static int16_t typed(const char* text, bool other_is_path, oid_vec* out) {
        objid id{};
        int16_t rc = cvt_typed_to_num(text, other_is_path, &id);
        out->assign(id.subid, id.subid + (id.count > 0 ? id.count : 0));
        return rc;
    }
};

TEST_F(Typed, EveryForm) {
    const struct {
        const char* text;
        bool other_is_path;  // what agentfetch and next did with other texts
        int16_t rc;
        oid_vec expected;
    } cases[] = {
        // What was accepted before converts as before.
        {"_mgmt_mib_system_sysDescr_0", true, 0, cat(SYSTEM, {1, 0})},
        {"_mgmt_mib_system_sysDescr_0", false, 0, cat(SYSTEM, {1, 0})},
        {"sysDescr_0", false, 0, cat(SYSTEM, {1, 0})},
        {"SYSUPTIME", false, 0, cat(SYSTEM, {3})},
        // Dotted numbers, with or without the leading point.
        {"1.3.6.1.2.1.1.1.0", true, 0, cat(SYSTEM, {1, 0})},
        {".1.3.6.1.2.1.1.1.0", false, 0, cat(SYSTEM, {1, 0})},
        {"1.3.6.1.4.1.4294967295", true, 0, {1, 3, 6, 1, 4, 1, 4294967295u}},
        {"1.3.6.1.4.1.4294967296", true, CVT_ERR_BOUNDS, {1, 3, 6, 1, 4, 1}},
        {"1..3", true, CVT_ERR_UNKNOWN_VAR, {1}},
        {"1.3.", true, CVT_ERR_UNKNOWN_VAR, {1, 3}},
        {".", true, CVT_ERR_UNKNOWN_VAR, {}},
        {"1.3.x", false, CVT_ERR_UNKNOWN_VAR, {1, 3}},
        {"1_3", false, CVT_ERR_UNKNOWN_VAR, {1}},
        // Short names, now in agentfetch and next too, and the index form.
        {"sysDescr_0", true, 0, cat(SYSTEM, {1, 0})},
        {"sysDescr.0", true, 0, cat(SYSTEM, {1, 0})},
        {"sysdescr.0", false, 0, cat(SYSTEM, {1, 0})},
        {"system.5.1", true, 0, cat(SYSTEM, {5, 1})},
        {"sysDescr.", true, 0, cat(SYSTEM, {1})},
        {"sysDescr.x", true, CVT_ERR_UNKNOWN_VAR, cat(SYSTEM, {1})},
        {"nosuch.0", true, CVT_ERR_UNKNOWN_VAR, {}},
        // Other texts go where they went before.
        {"-x", true, CVT_ERR_UNKNOWN_VAR, {1, 3, 6}},  // _iso_org_dod_internet-x
        {"-x", false, CVT_ERR_UNKNOWN_VAR, {}},
        {"", true, 0, {1, 3, 6, 1}},
    };
    for (const auto& c : cases) {
        oid_vec got;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(typed(c.text, c.other_is_path, &got), c.rc) << c.text;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

// An identifier that would go on the wire as another one (or as none) is refused before
// anything is sent.
TEST_F(Typed, RefusesWhatCannotBeEncodedAsGiven) {
    const struct {
        const char* text;
        int16_t rc;
    } cases[] = {
        {"0", CVT_ERR_BOUNDS},
        {"1", CVT_ERR_BOUNDS},
        {".2", CVT_ERR_BOUNDS},
        {"4294967295.1", CVT_ERR_BOUNDS},
        {"3.1", CVT_ERR_BOUNDS},
        {"0.40", CVT_ERR_BOUNDS},
        {"1.40.1", CVT_ERR_BOUNDS},
        {"2.4294967216", CVT_ERR_BOUNDS},
        {"0.39", 0},
        {"1.39.7", 0},
        {"2.40", 0},
        {"2.999.1", 0},
        {"2.4294967215", 0},
    };
    for (const auto& c : cases) {
        oid_vec got;
        EXPECT_EQ(typed(c.text, true, &got), c.rc) << c.text;
    }
}

TEST_F(Typed, NamesWithPointsKeepTheirMeaning) {
    // A node named with a point is found whole, before the point begins an index.
    ASSERT_EQ(load("a 1 if-2.x 5\na 1 if-2 6\n"), 0);
    oid_vec got;
    EXPECT_EQ(typed("if-2.x_7", false, &got), 0);
    EXPECT_EQ(got, (oid_vec{1, 5, 7}));
    EXPECT_EQ(typed("if-2.7", true, &got), 0);
    EXPECT_EQ(got, (oid_vec{1, 6, 7}));
}

TEST_F(Typed, LongestIdentifier) {
    std::string text = "1";
    for (int i = 1; i < OBJID_MAX; ++i) text += ".7";
    oid_vec got;
    EXPECT_EQ(typed(text.c_str(), true, &got), 0);
    EXPECT_EQ(got.size(), static_cast<size_t>(OBJID_MAX));
    EXPECT_EQ(typed((text + ".7").c_str(), true, &got), CVT_ERR_BOUNDS);
    EXPECT_EQ(cvt_typed_to_num(nullptr, true, nullptr), CVT_ERR_NO_NAME);
    EXPECT_EQ(cvt_typed_to_num("1", true, nullptr), CVT_ERR_NO_BUFFER);
}

// Numbers need no definitions file; names do.
TEST_F(Typed, WithoutDefinitionsFile) {
    cvt_use_paths(nullptr, nullptr);
    oid_vec got;
    EXPECT_EQ(typed("1.3.6", true, &got), 0);
    EXPECT_EQ(got, (oid_vec{1, 3, 6}));
    EXPECT_EQ(typed(".1.3.6.1.2.1.1.1.0", false, &got), 0);
    EXPECT_EQ(got, cat(MIB, {1, 1, 0}));
    EXPECT_FALSE(cvt_loaded);
    EXPECT_EQ(typed("sysDescr.0", true, &got), CVT_ERR_NO_FILE);
    EXPECT_EQ(typed("1.3.x", true, &got), CVT_ERR_UNKNOWN_VAR);
}

}  // namespace
