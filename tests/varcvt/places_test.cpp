// Where the definitions file is looked for, the missing file, and the argument checks.
#include <sys/stat.h>
#include "cvt_helpers.h"

namespace {

using Places = Cvt;

TEST_F(Places, FirstPlaceWins) {
    std::string first = write_file("first 1\n");
    std::string second = write_file("second 2\n");
    // Both files exist, so finding "first" together with a node count of 1 shows that the second
    // file is neither preferred nor merged in.
    cvt_use_paths(first.c_str(), second.c_str());
    EXPECT_EQ(num("first"), (oid_vec{1}));
    EXPECT_EQ(cvt_node_count(), 1);
}

TEST_F(Places, SecondPlaceWhenTheFirstIsMissing) {
    std::string second = write_file("second 2\n");
    // The first path is the second one plus ".missing", a name at which this test creates nothing,
    // so the search has to move on.
    cvt_use_paths((second + ".missing").c_str(), second.c_str());
    EXPECT_EQ(num("second"), (oid_vec{2}));
}

TEST_F(Places, DefaultIsTheSystemFileThenTheCurrentDirectory) {
    struct stat info;
    // stat returns 0 when the system file exists. It would then be read ahead of the example file,
    // with contents this test cannot know, so the test is skipped.
    if (stat(SNMP_VAR_SYSTEM_PATH, &info) == 0) {
        GTEST_SKIP() << SNMP_VAR_SYSTEM_PATH << " exists on this machine";
    }
    // No hook: the example file in the suite's working directory is found.
    EXPECT_EQ(num("sysUpTime_0"), (oid_vec{1, 3, 6, 1, 2, 1, 1, 3, 0}));
}

TEST_F(Places, MissingFileIsNotLookedForAgain) {
    std::string later = scratch_path();
    cvt_use_paths((later + ".missing").c_str(), later.c_str());
    oid_vec got;
    EXPECT_EQ(to_num("_iso", &got), CVT_ERR_NO_FILE);
    EXPECT_TRUE(cvt_loaded);
    std::ofstream(later) << "iso 1\n";  // appears too late
    EXPECT_EQ(to_num("_iso", &got), CVT_ERR_UNKNOWN_VAR);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(to_num("iso", &got), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "sorry, quick lookup failed on variable iso\n");
    std::string name;
    EXPECT_EQ(to_sym({1}, &name), 0);
    EXPECT_EQ(name, "_1");
    EXPECT_EQ(init_cvt(), CVT_ERR_NO_FILE);
    EXPECT_EQ(cvt_node_count(), 0);
}

// Without a definitions file a reply's name is its numbers, from the first conversion on.
TEST_F(Places, MissingFileGivesNumbersInReverse) {
    cvt_use_paths(nullptr, nullptr);
    EXPECT_EQ(sym({1, 3, 6, 1, 2, 1, 1, 1, 0}), "_1.3.6.1.2.1.1.1.0");
    EXPECT_EQ(sym({1}), "_1");
}

TEST_F(Places, AbsentArgumentsChangeNothing) {
    // The path is a usable one, so cvt_loaded staying false at the end means that the arguments
    // are checked before any loading starts.
    cvt_use_paths("snmp.var", nullptr);
    objid id = make_oid({9, 9});
    octet_string name{0, nullptr};
    EXPECT_EQ(cvt_sym_to_num(nullptr, &id), CVT_ERR_NO_NAME);
    EXPECT_EQ(cvt_sym_to_num(&name, &id), CVT_ERR_NO_NAME);  // no text at all
    char text[] = "_iso";
    // The length 4 leaves out the terminating zero of the array.
    octet_string given{4, reinterpret_cast<uint8_t*>(text)};
    EXPECT_EQ(cvt_sym_to_num(&given, nullptr), CVT_ERR_NO_BUFFER);
    EXPECT_EQ(cvt_num_to_sym(nullptr, &name), CVT_ERR_NO_NAME);
    EXPECT_EQ(cvt_num_to_sym(&id, nullptr), CVT_ERR_NO_BUFFER);
    EXPECT_EQ(id.count, 2);
    EXPECT_FALSE(cvt_loaded);  // nothing was loaded by the refused calls
}

TEST_F(Places, EmptyNameIsAnUnknownShortName) {
    cvt_use_paths("snmp.var", nullptr);
    char text[] = "";
    octet_string empty{0, reinterpret_cast<uint8_t*>(text)};
    objid id{};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cvt_sym_to_num(&empty, &id), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "sorry, quick lookup failed on variable \n");
}

}  // namespace
