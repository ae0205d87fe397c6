// The host kernel's descriptor table and operations, shared by its source files: private
// to platform/ostrel_*.cpp and its tests.
#pragma once
#include <cstdint>

#include "platform/ostrel.h"

namespace platform {

struct kernel_desc {
    bool held;
    int fd;          // host socket, -1 until net_connect ties the end point
    int32_t ktype;   // kernel socket type given to net_connect
    bool has_peer;   // connected to the remote address of its block
    bool broadcast;  // SO_BROADCAST currently on
    uint32_t linger_ms;
};

extern kernel_desc kernel_table[ostrel::descriptor_count];

// The entry for regs.bx when the program holds it; otherwise fails regs with code 4.
kernel_desc* held_desc(int_regs& regs);

void op_getdesc(int_regs& regs);
void op_connect(int_regs& regs, kernel_desc& d);
void op_release(kernel_desc& d);
void op_releaseall();
void op_eof(int_regs& regs, kernel_desc& d);
void op_abort(kernel_desc& d);
void op_setopt(int_regs& regs, kernel_desc& d);
void op_write(int_regs& regs, kernel_desc& d);
void op_writeto(int_regs& regs, kernel_desc& d);
void op_read(int_regs& regs, kernel_desc& d);
void op_poll(int_regs& regs);
void op_nametoaddr(int_regs& regs);
void op_addrtoname(int_regs& regs);

}  // namespace platform
