#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include "shell/binding.h"
#include "snmp/names/varcvt.h"

namespace {

// The value is fixed at integer 10, which is why the expected lines end in "0xa   10".
var_bind bind_of(std::initializer_list<uint32_t> subids) {
    var_bind b{};
    for (uint32_t s : subids) b.name.subid[b.name.count++] = s;
    b.value.type = VT_INTEGER;
    b.value.integer = 10;
    return b;
}

TEST(ShellBinding, NameBelowInternetLosesThePrefix) {
    cvt_use_paths("snmp.var", nullptr);  // the shipped file, from the repository root
    var_bind b = bind_of({1, 3, 6, 1, 2, 1, 1, 1, 0});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(print_binding(&b));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "_mgmt_mib_system_sysDescr_0\t0xa   10\n");
}

TEST(ShellBinding, OtherNamesAreShownWhole) {
    cvt_use_paths("snmp.var", nullptr);
    var_bind outside = bind_of({1, 3, 6, 2, 1});
    // Without subidentifiers the name is empty and the line starts with the tab.
    var_bind empty = bind_of({});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(print_binding(&outside));
    EXPECT_TRUE(print_binding(&empty));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "_iso_org_dod_2.1\t0xa   10\n\t0xa   10\n");
}

TEST(ShellBinding, NameWithoutSymbolicFormIsShownInHexadecimal) {
    // A definitions file that does not load: the conversion fails.
    const std::string path =
        testing::TempDir() + "binding_broken_" + std::to_string(getpid()) + ".var";
    std::ofstream(path) << "iso 1 org\n";
    cvt_use_paths(path.c_str(), nullptr);
    var_bind b = bind_of({1, 3, 6, 1, 255, 4000000000u});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(print_binding(&b));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "couldn't convert numeric variable name in reply\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "01 03 06 01 ff ee6b2800 \t0xa   10\n");
    std::remove(path.c_str());
}

TEST(ShellBinding, WithoutDefinitionsFileTheNameIsItsNumbers) {
    cvt_use_paths(nullptr, nullptr);
    var_bind b = bind_of({1, 3, 6, 1, 255, 4000000000u});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(print_binding(&b));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "_1.3.6.1.255.4000000000\t0xa   10\n");
}

}  // namespace
