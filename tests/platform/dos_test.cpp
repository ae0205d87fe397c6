// The DOS file services on the host: the "$ipcust" device and ordinary handles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/ostrel.h"
#include "platform/ostrel_internal.h"
#include "platform/test_reset.h"

namespace {

TEST(Device, ModesDecideWhatMoves) {
    uint8_t rec[888];
    int r = platform::dos_open("$IPCUST", 0);  // device names ignore case
    ASSERT_GE(r, 0);
    EXPECT_EQ(platform::dos_write(r, rec, 888), -1);
    EXPECT_EQ(platform::dos_read(r, rec, 1000), 888);  // never more than the record
    EXPECT_EQ(platform::dos_read(r, rec, 10), 0);      // and then nothing
    EXPECT_EQ(platform::dos_close(r), 0);
    int w = platform::dos_open("$ipcust", 1);
    ASSERT_GE(w, 0);
    EXPECT_EQ(platform::dos_read(w, rec, 888), -1);
    EXPECT_EQ(platform::dos_write(w, rec, 888), 888);
    EXPECT_EQ(platform::dos_close(w), 0);
    EXPECT_EQ(platform::dos_open("$ipcust", 3), -1);
}

TEST(Device, InfoAndControlStrings) {
    int h = platform::dos_open("$ipcust", 0);
    ASSERT_GE(h, 0);
    uint16_t info = 0;
    EXPECT_EQ(platform::dos_ioctl_get_info(h, info), 0);
    EXPECT_EQ(info & 0x80, 0x80);  // a character device
    EXPECT_EQ(platform::dos_ioctl_set_info(h, static_cast<uint16_t>((info | 0x20) & 0xFF)), 0);
    EXPECT_EQ(platform::dos_ioctl_get_info(h, info), 0);
    EXPECT_EQ(info & 0x20, 0x20);  // raw mode
    EXPECT_EQ(platform::dos_ioctl_write(h, "", 0), 0);
    EXPECT_EQ(platform::dos_ioctl_write(h, nullptr, 4), -1);
    platform::dos_close(h);
}

TEST(Device, MissingOrShort) {
    platform::ipcust_set_absent(true);
    EXPECT_EQ(platform::dos_open("$ipcust", 0), -1);
    platform::ipcust_set_absent(false);
    platform::ipcust_set_limit(10);
    int h = platform::dos_open("$ipcust", 0);
    uint8_t rec[888];
    EXPECT_EQ(platform::dos_read(h, rec, 888), 10);
    platform::dos_close(h);
    platform::ipcust_set_limit(-1);
}

// Bytes 24-87 hold the host name, 88-151 the domain, 152-167 the user name; the kernel
// fills a field from the host when a read first reaches it.
TEST(Device, ReadsFillTheFieldsTheyReach) {
    using platform::config_field_domain, platform::config_field_host, platform::config_field_user;
    struct row {
        int32_t first, second;  // lengths of two reads on one handle
        unsigned filled;
    } rows[] = {
        {0, 0, 0},
        {24, 0, 0},  // the kernel's own bytes only
        {25, 0, config_field_host},
        {88, 0, config_field_host},
        {89, 0, config_field_host | config_field_domain},
        {152, 0, config_field_host | config_field_domain},
        {153, 0, config_field_host | config_field_domain | config_field_user},
        {888, 0, config_field_host | config_field_domain | config_field_user},
        {100, 40, config_field_host | config_field_domain},  // bytes 100 to 139
        {160, 700, config_field_host | config_field_domain | config_field_user},
        {168, 720, config_field_host | config_field_domain | config_field_user},
    };
    for (const row& r : rows) {
        platform::reset_for_tests();
        int h = platform::dos_open("$ipcust", 0);
        ASSERT_GE(h, 0);
        uint8_t rec[888];
        EXPECT_EQ(platform::dos_read(h, rec, r.first), r.first);
        EXPECT_EQ(platform::dos_read(h, rec, r.second), r.second);
        platform::dos_close(h);
        EXPECT_EQ(platform::ostrel_config_filled(), r.filled) << r.first << " then " << r.second;
    }
}

// A write into fields not yet filled stays: no later read fills over it, and the bytes of
// a field that the write does not reach are the host's.
TEST(Device, WrittenFieldsAreNotFilledOver) {
    uint8_t whole[888];
    int h = platform::dos_open("$ipcust", 0);
    ASSERT_EQ(platform::dos_read(h, whole, 888), 888);
    platform::dos_close(h);
    platform::reset_for_tests();

    uint8_t rec[888] = {};
    std::memcpy(rec + 152, "writtenuser", 12);
    std::memcpy(rec + 88, "dom", 4);
    int w = platform::dos_open("$ipcust", 1);
    ASSERT_EQ(platform::dos_write(w, rec, 156), 156);  // the user field's first 4 bytes
    platform::dos_close(w);
    uint8_t back[888];
    int r = platform::dos_open("$ipcust", 0);
    ASSERT_EQ(platform::dos_read(r, back, 888), 888);
    platform::dos_close(r);
    EXPECT_STREQ(reinterpret_cast<char*>(back + 88), "dom");
    EXPECT_EQ(std::memcmp(back + 152, "writ", 4), 0);
    EXPECT_EQ(std::memcmp(back + 156, whole + 156, 12), 0);  // the host's, as filled
    EXPECT_EQ(std::memcmp(back + 24, rec + 24, 64), 0);      // written as empty
}

TEST(Files, OrdinaryHandles) {
    int h = platform::dos_open("/dev/null", 2);
    ASSERT_GE(h, 0);
    EXPECT_EQ(platform::dos_write(h, "abc", 3), 3);
    char buf[4];
    EXPECT_EQ(platform::dos_read(h, buf, 4), 0);
    EXPECT_EQ(platform::dos_read(h, buf, -1), -1);
    EXPECT_EQ(platform::dos_read(h, nullptr, 4), -1);
    EXPECT_EQ(platform::dos_close(h), 0);
    EXPECT_EQ(platform::dos_open("/no/such/file", 0), -1);
    EXPECT_EQ(platform::dos_open(nullptr, 0), -1);
}

TEST(Files, KernelSocketsAreLeftAlone) {
    platform::int_regs get;
    get.function = ostrel::fn_getdesc;
    platform::ostrel_interrupt(get);
    ostrel::endpoint_block block{0, 0, 0, 17};
    platform::int_regs conn;
    conn.function = ostrel::fn_connect;
    conn.bx = get.ax;
    conn.dx = ostrel::ktype_dgram;
    conn.ds = &block;
    platform::ostrel_interrupt(conn);
    ASSERT_FALSE(conn.carry);
    EXPECT_NE(block.local_port, 0);  // the port the host chose
    int fd = platform::kernel_table[get.ax].fd;
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(platform::ostrel_owns_fd(fd));
    EXPECT_EQ(platform::dos_close(fd), -1);
    EXPECT_EQ(platform::dos_write(fd, "x", 1), -1);
    EXPECT_GE(::fcntl(fd, F_GETFD), 0);  // still open
}

TEST(Break, FlagStartsOffAndIsKept) {
    EXPECT_EQ(platform::get_break_flag(), 0);
    platform::set_break_flag(5);
    EXPECT_EQ(platform::get_break_flag(), 1);
    platform::set_break_flag(0);
    EXPECT_EQ(platform::get_break_flag(), 0);
    platform::keyboard_poll();
}

int breaks_handled = 0;
void count_break() {
    ++breaks_handled;
}

TEST(Break, NotedBreakRunsTheHandlerOnceAtTheNextKeyboardCheck) {
    breaks_handled = 0;
    platform::set_break_handler(count_break);
    platform::keyboard_poll();
    EXPECT_EQ(breaks_handled, 0);
    platform::note_break();
    platform::note_break();
    EXPECT_EQ(breaks_handled, 0);  // never from the signal handler's side
    platform::keyboard_poll();
    platform::keyboard_poll();
    EXPECT_EQ(breaks_handled, 1);
    // Without a handler a break is dropped, and does not wait for the next handler.
    platform::set_break_handler(nullptr);
    platform::note_break();
    platform::keyboard_poll();
    platform::set_break_handler(count_break);
    platform::keyboard_poll();
    EXPECT_EQ(breaks_handled, 1);
    platform::set_break_handler(nullptr);
}

}  // namespace
