// Error lines for the kernel error state, and the fatal exits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/kernel_binding.h"
#include "net/nperror.h"

namespace {

// Checks the text that nperror builds from kernel_error and icmp_error, and the two calls that end
// the program. This helper sets both codes before each line, because they are shared state that
// would otherwise carry over from an earlier test. The line is the caller's text, the kernel's
// text and, when the ICMP code is not 0, the ICMP text, joined by colons.
std::string line_of(const char* text, int16_t kerr, int16_t icmp) {
    net::kernel_error = kerr;
    net::icmp_error = icmp;
    testing::internal::CaptureStderr();
    net::nperror(text);
    return testing::internal::GetCapturedStderr();
}

TEST(Nperror, KernelTextOnly) {
    EXPECT_EQ(line_of("bsd_send: net_write", 21, 0),
              "bsd_send: net_write: Operation would block\n");
    EXPECT_EQ(line_of("bsd_bind: net_connect", 1, 0), "bsd_bind: net_connect: Address in use\n");
    EXPECT_EQ(line_of("get_ipc: get_ipconfig", 0, 0), "get_ipc: get_ipconfig: No error\n");
}

TEST(Nperror, IcmpTextWhenPresent) {
    // The ICMP text is added whatever the kernel code is: it follows code 28, which speaks of
    // ICMP, and also code 3.
    EXPECT_EQ(line_of("x", 28, 5), "x: got ICMP error: No route\n");
    EXPECT_EQ(line_of("x", 3, 12), "x: Out of resources (memory/connections): Parameter Problem\n");
}

TEST(Nperror, EveryTableEntry) {
    EXPECT_STREQ(net::kernel_error_text(0), "No error");
    EXPECT_STREQ(net::kernel_error_text(8), "Can't open DOS file");
    EXPECT_STREQ(net::kernel_error_text(23), "Can't allocate descriptor");
    EXPECT_STREQ(net::kernel_error_text(27), "Kernel re-entered");
    EXPECT_STREQ(net::kernel_error_text(28), "got ICMP error");
    EXPECT_STREQ(net::icmp_error_text(1), "Dest. Unreachable");
    EXPECT_STREQ(net::icmp_error_text(8), "Couldn't fragment");
    EXPECT_STREQ(net::icmp_error_text(11), "Time to Live exceeded");
}

TEST(Nperror, CodesOutsideTheTables) {
    // 29 is the first code past the kernel table and 13 the first past the ICMP table. The kernel
    // line shows the number, the ICMP line does not.
    EXPECT_EQ(line_of("x", 29, 0), "x: Unknown error 29\n");
    EXPECT_EQ(line_of("x", -1, 13), "x: Unknown error -1: Unknown ICMP msg\n");
}

std::string composed;
// The line is copied because its buffer may not outlast the call. The unusual result 42 shows that
// nperror_fn returns what the function gave.
int keep(const char* line) {
    composed = line;
    return 42;
}

TEST(Nperror, FnGetsTheLineWithoutNewline) {
    net::kernel_error = 3;
    net::icmp_error = 11;
    EXPECT_EQ(net::nperror_fn("abc", keep), 42);
    EXPECT_EQ(composed, "abc: Out of resources (memory/connections): Time to Live exceeded");
}

TEST(Nperror, FnLongestLineFitsForA67CharacterText) {
    // Longest kernel text (code 3, 37 characters) and ICMP text (code 11, 21 characters).
    net::kernel_error = 3;
    net::icmp_error = 11;
    std::string text(67, 'a');
    net::nperror_fn(text.c_str(), keep);
    // The 62 are two separators of 2 characters each plus the texts: 2 + 37 + 2 + 21. With 67 in
    // front the line is 129 characters long.
    EXPECT_EQ(composed.size(), 67u + 62u);
    EXPECT_EQ(composed.substr(67),
              ": Out of resources (memory/connections): Time to Live exceeded");
    // A longer text is cut to the buffer.
    std::string longer(200, 'b');
    net::nperror_fn(longer.c_str(), keep);
    // The caller's text alone fills the 129 characters, so no part of the error text is left.
    EXPECT_EQ(composed.size(), 129u);
    EXPECT_EQ(composed, std::string(129, 'b'));
}

TEST(NperrorDeathTest, SockFatalWritesTextToStandardError) {
    // The pattern is anchored at both ends, so nothing else may appear on standard error.
    EXPECT_EXIT(net::sock_fatal("it broke"), testing::ExitedWithCode(255), "^it broke\n$");
}

TEST(NperrorDeathTest, SockFatalfWritesToStandardOutput) {
    // EXPECT_EXIT compares standard error alone. Standard output is captured around it, and the
    // child process inherits that redirection.
    testing::internal::CaptureStdout();
    EXPECT_EXIT(net::sock_fatalf("socket: descriptor %d already taken!\n", 7),
                testing::ExitedWithCode(255), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "socket: descriptor 7 already taken!\n");
}

}  // namespace
