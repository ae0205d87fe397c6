// The kernel's interrupt entry: dispatch on the function code.
#include "platform/ostrel.h"

#include "platform/ostrel_table.h"

namespace platform {

namespace {

// Operations that name a held descriptor in BX.
bool dispatch_desc(int_regs& regs) {
    switch (regs.function) {
    case fn_checkdesc:
    case fn_connect:
    case fn_write:
    case fn_writeto:
    case fn_read:
    case fn_eof:
    case fn_abort:
    case fn_setopt:
    case fn_release: break;
    default: return false;
    }
    kernel_desc* d = held_desc(regs);
    if (d == nullptr) return true;
    switch (regs.function) {
    case fn_checkdesc: regs.ax = 0; break;
    case fn_connect: op_connect(regs, *d); break;
    case fn_write: op_write(regs, *d); break;
    case fn_writeto: op_writeto(regs, *d); break;
    case fn_read: op_read(regs, *d); break;
    case fn_eof: op_eof(regs, *d); break;
    case fn_abort: op_abort(*d); break;
    case fn_setopt: op_setopt(regs, *d); break;
    default: op_release(*d); break;
    }
    return true;
}

}  // namespace

void ostrel_interrupt(int_regs& regs) {
    regs.carry = false;
    if (dispatch_desc(regs)) return;
    switch (regs.function) {
    case fn_getdesc: op_getdesc(regs); break;
    case fn_releaseall: op_releaseall(); break;
    case fn_poll: op_poll(regs); break;
    case fn_nametoaddr: op_nametoaddr(regs); break;
    case fn_addrtoname: op_addrtoname(regs); break;
    default: ostrel_fail(regs, kc_bad_call); break;
    }
}

}  // namespace platform
