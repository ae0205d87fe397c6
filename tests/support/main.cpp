// The main of every GoogleTest program of the suite: before each case the SNMP library,
// the socket layer and the host layer are put back as they are at program start, so
// that a case passes alone, after any other, and in any order (gtest_discover_tests runs
// each case in a process of its own; each program also runs whole, shuffled).
#include <gtest/gtest.h>

#include "net/test_reset.h"
#include "platform/test_reset.h"
#include "snmp/test_reset.h"

namespace {

class fresh_layers : public testing::EmptyTestEventListener {
    // Top down: each layer forgets what it holds of the one below, which then closes it.
    void OnTestStart(const testing::TestInfo&) override {
        snmp_reset_for_tests();
        net::reset_for_tests();
        platform::reset_for_tests();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new fresh_layers);
    return RUN_ALL_TESTS();
}
