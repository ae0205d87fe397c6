// The kernel's interrupt entry: dispatch on the function code.
#include "platform/ostrel.h"

#include "platform/ostrel_internal.h"

namespace platform {

namespace {

// Operations that name a held descriptor in BX.
bool dispatch_desc(int_regs& regs) {
    switch (regs.function) {
    case ostrel::fn_checkdesc:
    case ostrel::fn_connect:
    case ostrel::fn_connect6:
    case ostrel::fn_write:
    case ostrel::fn_writeto:
    case ostrel::fn_read:
    case ostrel::fn_eof:
    case ostrel::fn_abort:
    case ostrel::fn_setopt:
    case ostrel::fn_peer:
    case ostrel::fn_release: break;
    default: return false;
    }
    kernel_desc* d = held_desc(regs);
    if (d == nullptr) return true;
    switch (regs.function) {
    case ostrel::fn_checkdesc: regs.ax = 0; break;
    case ostrel::fn_connect: op_connect(regs, *d); break;
    case ostrel::fn_connect6: op_connect6(regs, *d); break;
    case ostrel::fn_write: op_write(regs, *d); break;
    case ostrel::fn_writeto: op_writeto(regs, *d); break;
    case ostrel::fn_read: op_read(regs, *d); break;
    case ostrel::fn_eof: op_eof(regs, *d); break;
    case ostrel::fn_abort: op_abort(*d); break;
    case ostrel::fn_setopt: op_setopt(regs, *d); break;
    case ostrel::fn_peer: op_peer(regs, *d); break;
    default: op_release(*d); break;
    }
    return true;
}

}  // namespace

void ostrel_interrupt(int_regs& regs) {
    regs.carry = false;
    if (dispatch_desc(regs)) return;
    switch (regs.function) {
    case ostrel::fn_getdesc: op_getdesc(regs); break;
    case ostrel::fn_releaseall: op_releaseall(); break;
    case ostrel::fn_poll: op_poll(regs); break;
    case ostrel::fn_wait: op_wait(regs); break;
    case ostrel::fn_nametoaddr: op_nametoaddr(regs); break;
    case ostrel::fn_addrtoname: op_addrtoname(regs); break;
    case ostrel::fn_lookup: op_lookup(regs); break;
    case ostrel::fn_scope: op_scope(regs); break;
    default: ostrel_fail(regs, ostrel::kc_bad_call); break;
    }
}

}  // namespace platform
