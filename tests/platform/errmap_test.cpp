// Host error numbers as kernel error codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/ostrel.h"

namespace {

// Checks the kernel's side of the error codes, by passing register blocks to it directly without
// the socket layer. A test fills in the function number and inputs, calls ostrel_interrupt and
// reads the result: carry set means failure, with the code in al. The first test skips the call
// and feeds host errors straight to the function that turns them into codes.
TEST(ErrorMap, HostErrorsReadAsKernelCodes) {
    struct row {
        int err;
        uint8_t code, icmp;
    };
    const row rows[] = {
        {EADDRINUSE, 1, 0},    {ENOMEM, 3, 0},        {ENOBUFS, 3, 0},       {EBADF, 4, 0},
        {EADDRNOTAVAIL, 7, 0}, {ENETUNREACH, 9, 0},   {EHOSTUNREACH, 10, 0}, {EAGAIN, 21, 0},
        {EWOULDBLOCK, 21, 0},  {ECONNREFUSED, 28, 1}, {ECONNRESET, 20, 0},   {EACCES, 25, 0},
        {EINVAL, 18, 0},       {ENOTCONN, 26, 0},     {EIO, 2, 0},
    };
    for (const row& r : rows) {
        platform::int_regs regs;
        platform::ostrel_fail_errno(regs, r.err);
        EXPECT_TRUE(regs.carry);
        EXPECT_EQ(regs.al, r.code) << r.err;
        EXPECT_EQ(regs.ah, r.icmp) << r.err;
    }
}

TEST(Kernel, UnknownFunctionIsABadSystemCall) {
    platform::int_regs regs;
    regs.function = 0x05;
    platform::ostrel_interrupt(regs);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.al, 24);
}

// Numbers come in order from 0, so the loop needs an empty table; the 33rd request fails with 23.
TEST(Kernel, DescriptorsAreHandedOutUpTo31) {
    for (int i = 0; i < 32; ++i) {
        platform::int_regs regs;
        regs.function = ostrel::fn_getdesc;
        platform::ostrel_interrupt(regs);
        ASSERT_FALSE(regs.carry);
        EXPECT_EQ(regs.ax, i);
    }
    platform::int_regs regs;
    regs.function = ostrel::fn_getdesc;
    platform::ostrel_interrupt(regs);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.al, 23);
    // All 32 descriptors are held by now, so these fail for being out of range and not for being
    // free.
    for (int32_t bad : {-1, 32, 1000}) {
        platform::int_regs check;
        check.function = ostrel::fn_checkdesc;
        check.bx = bad;
        platform::ostrel_interrupt(check);
        EXPECT_TRUE(check.carry);
        EXPECT_EQ(check.al, 4);
    }
}

TEST(Kernel, BadBuffersAreRefused) {
    platform::int_regs get;
    get.function = ostrel::fn_getdesc;
    platform::ostrel_interrupt(get);
    platform::int_regs read;
    read.function = ostrel::fn_read;
    // A valid descriptor, so that the missing buffer is the one thing wrong.
    read.bx = get.ax;
    read.cx = 10;  // with no buffer
    platform::ostrel_interrupt(read);
    EXPECT_TRUE(read.carry);
    EXPECT_EQ(read.al, 18);
    platform::int_regs name;
    name.function = ostrel::fn_nametoaddr;
    name.ds = const_cast<char*>("localhost");
    name.cx = 128;  // with no name buffer
    platform::ostrel_interrupt(name);
    EXPECT_TRUE(name.carry);
    EXPECT_EQ(name.al, 18);
}

TEST(Kernel, NameBufferIsBoundedAndTerminated) {
    char buf[6];
    std::memset(buf, '#', sizeof buf);
    platform::int_regs name;
    name.function = ostrel::fn_nametoaddr;
    name.ds = const_cast<char*>("localhost");
    name.es = buf;
    // One less than the real size, so buf[5] is a guard byte. Of "localhost", four characters and
    // the terminator fit in 5 bytes.
    name.cx = 5;
    platform::ostrel_interrupt(name);
    ASSERT_FALSE(name.carry);
    EXPECT_STREQ(buf, "loca");
    EXPECT_EQ(buf[5], '#');
    EXPECT_EQ(name.value, 0x0100007Fu);
}

}  // namespace
