// The kernel's IPv6 and stream end points, its lookups of both families and its scopes,
// called through its interrupt as the socket layer's binding calls it.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/ostrel.h"
#include "platform/ostrel_internal.h"

namespace {

platform::int_regs call(uint8_t function) {
    platform::int_regs r;
    r.function = function;
    platform::ostrel_interrupt(r);
    return r;
}

int32_t new_desc() {
    platform::int_regs r = call(ostrel::fn_getdesc);
    EXPECT_FALSE(r.carry);
    return r.ax;
}

platform::int_regs connect6(int32_t desc, int32_t ktype, ostrel::endpoint6_block& block) {
    platform::int_regs r;
    r.function = ostrel::fn_connect6;
    r.bx = desc;
    r.dx = ktype;
    r.ds = &block;
    platform::ostrel_interrupt(r);
    return r;
}

platform::int_regs scope(const char* name) {
    platform::int_regs r;
    r.function = ostrel::fn_scope;
    r.ds = const_cast<char*>(name);
    platform::ostrel_interrupt(r);
    return r;
}

TEST(KernelScope, InterfacesByNameOrIndex) {
    platform::int_regs lo = scope("lo");
    ASSERT_FALSE(lo.carry);
    EXPECT_EQ(lo.value, 1u);
    platform::int_regs one = scope("1");
    ASSERT_FALSE(one.carry);
    EXPECT_EQ(one.value, 1u);
    for (const char* unknown : {"nosuchif0", "0", "4294967295", "99999999999", ""}) {
        SCOPED_TRACE(unknown);
        platform::int_regs r = scope(unknown);
        EXPECT_TRUE(r.carry);
    }
    EXPECT_EQ(scope("nosuchif0").al, ostrel::kc_no_address);
    EXPECT_EQ(scope(nullptr).al, ostrel::kc_bad_argument);
}

TEST(KernelLookup, BothFamiliesAndBadArguments) {
    ostrel::host_address out[4];
    platform::int_regs r;
    r.function = ostrel::fn_lookup;
    r.ds = const_cast<char*>("::1");
    r.dx = ostrel::lookup_any;
    r.es = out;
    r.cx = 4;
    platform::ostrel_interrupt(r);
    ASSERT_FALSE(r.carry);
    ASSERT_EQ(r.ax, 1);
    EXPECT_EQ(out[0].family, ostrel::lookup_inet6);
    EXPECT_EQ(out[0].addr[15], 1);

    platform::int_regs bad = r;
    bad.dx = 5;
    platform::ostrel_interrupt(bad);
    EXPECT_TRUE(bad.carry);
    EXPECT_EQ(bad.al, ostrel::kc_bad_argument);
    platform::int_regs no_room = r;
    no_room.cx = 0;
    platform::ostrel_interrupt(no_room);
    EXPECT_TRUE(no_room.carry);
}

TEST(KernelEndpoint6, DatagramGetsAPortAndIsTiedOnce) {
    int32_t d = new_desc();
    ostrel::endpoint6_block block{};
    block.protocol = IPPROTO_UDP;
    platform::int_regs r = connect6(d, ostrel::ktype_dgram, block);
    if (r.carry && r.al == ostrel::kc_proto_inactive) GTEST_SKIP() << "no IPv6 on this host";
    ASSERT_FALSE(r.carry);
    EXPECT_NE(block.local_port, 0);
    EXPECT_TRUE(platform::kernel_table[d].inet6);
    EXPECT_TRUE(connect6(d, ostrel::ktype_dgram, block).carry);
    EXPECT_EQ(connect6(d, ostrel::ktype_dgram, block).al, ostrel::kc_illegal_op);
}

TEST(KernelEndpoint6, WhatIsRefusedAtTheOpen) {
    struct row {
        int32_t ktype;
        uint8_t protocol;
        bool with_peer;
        uint8_t code;
    };
    const row rows[] = {
        {ostrel::ktype_dgram, IPPROTO_TCP, false, ostrel::kc_proto_inactive},
        {ostrel::ktype_stream, IPPROTO_UDP, true, ostrel::kc_proto_inactive},
        {ostrel::ktype_stream, IPPROTO_TCP, false, ostrel::kc_illegal_op},  // would listen
        {ostrel::ktype_raw, 255, false, ostrel::kc_illegal_op},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.ktype);
        int32_t d = new_desc();
        ostrel::endpoint6_block block{};
        block.protocol = w.protocol;
        if (w.with_peer) {
            block.remote_addr[15] = 1;
            block.remote_port = 9;
        }
        platform::int_regs r = connect6(d, w.ktype, block);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.al, w.code);
        EXPECT_LT(platform::kernel_table[d].fd, 0);
    }
    platform::int_regs none;
    none.function = ostrel::fn_connect6;
    none.bx = new_desc();
    none.dx = ostrel::ktype_dgram;
    platform::ostrel_interrupt(none);
    EXPECT_EQ(none.al, ostrel::kc_bad_argument);
}

}  // namespace
