#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "shell/setcmds.h"

namespace {

// Returns a copy, which outlives the local state. The request counter is not part of the copy, so
// it is checked here.
shell_settings defaults() {
    shell_state state;
    settings_init(&state);
    EXPECT_EQ(state.req_counter, 1);
    return state.settings;
}

TEST(ShellSettings, StartValues) {
    shell_settings s = defaults();
    EXPECT_STREQ(s.community, "public");
    EXPECT_EQ(s.timeout, 10);
    EXPECT_EQ(s.retries, 1);
    const uint8_t zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(s.agent.address, zero, 4), 0);
}

TEST(ShellSettings, CommunityOfFifteenFitsSixteenIsRefused) {
    shell_settings s = defaults();
    cmd_community(&s, "abcdefghijklmno");
    EXPECT_STREQ(s.community, "abcdefghijklmno");
    testing::internal::CaptureStderr();
    cmd_community(&s, "abcdefghijklmnop");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "community name too long (at most 15 characters)\n");
    EXPECT_STREQ(s.community, "abcdefghijklmno");
    // The fifteen letters take indexes 0 to 14 and the NUL index 15, the place a sixteenth letter
    // would need.
    EXPECT_EQ(s.community[15], '\0');
}

TEST(ShellSettings, NumbersOutOfRangeLeaveTheSetting) {
    shell_settings s = defaults();
    cmd_timeout(&s, "-5");
    cmd_retry(&s, "0");
    // Negative and zero values are stored as given, since the accepted range is that of a signed
    // 16-bit number.
    EXPECT_EQ(s.timeout, -5);
    EXPECT_EQ(s.retries, 0);
    testing::internal::CaptureStderr();
    cmd_timeout(&s, "40000");
    cmd_retry(&s, "-40000");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "timeout must lie between -32768 and 32767\n"
              "number of retries must lie between -32768 and 32767\n");
    EXPECT_EQ(s.timeout, -5);
    EXPECT_EQ(s.retries, 0);
    // Text without digits is not refused like a number out of range: it replaces -5 with 0.
    cmd_timeout(&s, "abc");
    EXPECT_EQ(s.timeout, 0);
}

TEST(ShellSettings, AgentThatIsNoAddressKeepsThePrevious) {
    shell_settings s = defaults();
    cmd_agent(&s, "127.0.4.1");
    const uint8_t want[4] = {127, 0, 4, 1};
    EXPECT_EQ(std::memcmp(s.agent.address, want, 4), 0);
    for (const char* text : {"1.2.3.4.5", "udp6:127.0.0.1", "1.2.3.400", "255.255.255.255"}) {
        testing::internal::CaptureStderr();
        cmd_agent(&s, text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("couldn't convert ") + text + "\n");
        EXPECT_EQ(std::memcmp(s.agent.address, want, 4), 0) << text;
    }
}

TEST(ShellSettings, MissingArguments) {
    shell_settings s = defaults();
    testing::internal::CaptureStderr();
    // One capture spans the four calls, so the expected text also fixes the order of the messages.
    cmd_agent(&s, nullptr);
    cmd_community(&s, nullptr);
    cmd_timeout(&s, nullptr);
    cmd_retry(&s, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "no gateway specified\nno session specified\nno timeout specified\n"
              "no max number of retries specified\n");
    EXPECT_STREQ(s.community, "public");
}

}  // namespace
