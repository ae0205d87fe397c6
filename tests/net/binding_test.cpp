// The binding against a stand-in kernel: registers, error state, detection through a
// table of the test's own.
#include <gtest/gtest.h>

#include <cstring>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "platform/intr.h"
#include "platform/realmem.h"

namespace {

constexpr uint8_t fake_vector = 0x20;
platform::int_regs last;
int16_t next_desc = 0;
// Good for one call: fake_kernel clears it as it fails, so the call after that succeeds again.
bool fail_next = false;
uint8_t fail_code = 0, fail_icmp = 0;

void fake_kernel(platform::int_regs& r) {
    // Copied before the answer overwrites the registers, so that tests read the arguments.
    last = r;
    if (fail_next) {
        fail_next = false;
        r.carry = true;
        r.al = fail_code;
        r.ah = fail_icmp;
        return;
    }
    switch (r.function) {
    case ostrel::fn_getdesc: r.ax = next_desc; break;
    case ostrel::fn_read:
        // Two different numbers: a binding that returned AX here would give 99 instead of 17.
        r.cx = 17;
        r.ax = 99;
        break;
    case ostrel::fn_nametoaddr: r.value = 0; break;  // answers with address 0
    default: r.ax = 0; break;
    }
}

// A fresh stand-in: its state as at the start, found by detection.
void install_fake() {
    last = platform::int_regs{};
    next_desc = 0;
    fail_next = false;
    platform::realmem mem = platform::make_realmem();
    // The signature starts at offset 3, after the entry. These bytes are for detection; calls are
    // answered by the handler set below.
    platform::map_bytes(mem, 0x2345, 0, {0xE9, 0x06, 0x00, 'T', 'C', 'P', 'T', 'S', 'R'});
    platform::write_vector(mem, fake_vector, 0x2345, 0);
    platform::set_int_handler(fake_vector, fake_kernel);
    net::detect_kernel(mem);
}

void fail_with(uint8_t code, uint8_t icmp) {
    fail_next = true;
    fail_code = code;
    fail_icmp = icmp;
}

TEST(Binding, RegistersCarryTheArguments) {
    install_fake();
    EXPECT_EQ(net::kernel_vector, fake_vector);
    char buf[8];
    ostrel::endpoint_block block{};
    // The numbers travel in BX, CX and DX, the two pointers in DS and ES. The 0 returned is the AX
    // of fake_kernel's default case.
    EXPECT_EQ(net::net_writeto(5, buf, 8, &block, 0x88), 0);
    EXPECT_EQ(last.function, 0x1C);
    EXPECT_EQ(last.bx, 5);
    EXPECT_EQ(last.cx, 8);
    EXPECT_EQ(last.dx, 0x88);
    EXPECT_EQ(last.ds, buf);
    EXPECT_EQ(last.es, &block);
    EXPECT_EQ(net::net_read(3, buf, 8, nullptr, 0x42), 17);  // the count comes in CX
    EXPECT_EQ(last.function, 0x1B);
    EXPECT_EQ(net::net_setopt(2, 4, 2, 5000, 4), 0);
    EXPECT_EQ(last.function, 0x20);
    EXPECT_EQ(last.si, 4);
    EXPECT_EQ(last.di, 2);
    EXPECT_EQ(last.value, 5000u);
    EXPECT_EQ(last.cx, 4);
    EXPECT_EQ(net::net_addrtoname(0x0100007Fu, buf, 8), 0);
    EXPECT_EQ(last.function, 0x25);
    EXPECT_EQ(last.value, 0x0100007Fu);
}

TEST(Binding, ErrorStateIsKeptSignExtendedUntilTheNextFailure) {
    install_fake();
    // Both bytes are taken as signed: 0xFF becomes -1 and 0x80 becomes -128, while 28 and 5 below
    // stay as they are.
    fail_with(0xFF, 0x80);
    EXPECT_EQ(net::net_getdesc(), -1);
    EXPECT_EQ(net::kernel_error, -1);
    EXPECT_EQ(net::icmp_error, -128);
    fail_with(28, 5);
    EXPECT_EQ(net::net_release(1), -1);
    EXPECT_EQ(net::net_getdesc(), 0);  // success leaves the state alone
    EXPECT_EQ(net::kernel_error, 28);
    EXPECT_EQ(net::icmp_error, 5);
}

TEST(Binding, NameLookupAnsweringZeroIsAFailure) {
    install_fake();
    char buf[128];
    net::kernel_error = 0;
    EXPECT_EQ(net::net_nametoaddr("somewhere", buf, sizeof buf), 0u);
    EXPECT_EQ(net::gethostbyname("somewhere"), nullptr);
    fail_with(14, 0);
    EXPECT_EQ(net::net_nametoaddr("somewhere", buf, sizeof buf), 0u);
    EXPECT_EQ(net::kernel_error, 14);
}

TEST(Binding, DescriptorBeyondTheTableIsGivenBack) {
    install_fake();
    // The socket table has no place for 40. The release must be the last call the kernel sees, or
    // the descriptor would stay taken.
    next_desc = 40;
    EXPECT_EQ(net::socket(2, 2, 17), -1);
    EXPECT_EQ(net::net_errno, net::NET_EMFILE);
    EXPECT_EQ(last.function, ostrel::fn_release);
    EXPECT_EQ(last.bx, 40);
}

TEST(Binding, KernelWithoutDescriptorsGivesEmfile) {
    install_fake();
    // Strikes the first kernel call that socket makes, the request for a descriptor; the kernel's
    // 23 reaches the caller as NET_EMFILE.
    fail_with(23, 0);
    EXPECT_EQ(net::socket(2, 2, 0), -1);
    EXPECT_EQ(net::net_errno, net::NET_EMFILE);
}

TEST(BindingDeathTest, DescriptorAlreadyTakenStopsTheProgram) {
    // EXPECT_EXIT matches standard error only, and the message goes to standard output, so the
    // capture has to start before the child does.
    testing::internal::CaptureStdout();
    // next_desc stays at 3, so the second socket call is given the descriptor that the first still
    // holds.
    EXPECT_EXIT(
        {
            install_fake();
            next_desc = 3;
            net::socket(2, 2, 17);
            net::socket(2, 2, 17);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "socket: descriptor 3 already taken!\n");
}

TEST(Binding, VectorWithoutHandlerIsABadSystemCall) {
    platform::int_regs r;
    r.function = 0x22;
    // No handler was set for 0xC3, so the carry flag and the code in AL do not come from
    // fake_kernel.
    platform::int86(0xC3, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.al, 24);
}

}  // namespace
