// The kernel's interrupt entry: dispatch on the function code.
#include "platform/ostrel.h"

#include "platform/ostrel_internal.h"

namespace platform {

namespace {

// An operation: on the held descriptor that BX names, or on none.
struct operation {
    void (*on_desc)(int_regs&, kernel_desc&);
    void (*plain)(int_regs&);
};

constexpr operation on_desc(void (*op)(int_regs&, kernel_desc&)) {
    return operation{op, nullptr};
}

constexpr operation plain(void (*op)(int_regs&)) {
    return operation{nullptr, op};
}

// Indexed by the function code, so that a call costs one look whatever its code; codes
// without an operation are bad calls.
struct operation_table {
    operation ops[256];
    constexpr operation_table() : ops{} {
        ops[ostrel::fn_checkdesc] = on_desc([](int_regs& regs, kernel_desc&) { regs.ax = 0; });
        ops[ostrel::fn_connect] = on_desc(op_connect);
        ops[ostrel::fn_connect6] = on_desc(op_connect6);
        ops[ostrel::fn_write] = on_desc(op_write);
        ops[ostrel::fn_writeto] = on_desc(op_writeto);
        ops[ostrel::fn_read] = on_desc(op_read);
        ops[ostrel::fn_eof] = on_desc(op_eof);
        ops[ostrel::fn_abort] = on_desc([](int_regs&, kernel_desc& d) { op_abort(d); });
        ops[ostrel::fn_setopt] = on_desc(op_setopt);
        ops[ostrel::fn_peer] = on_desc(op_peer);
        ops[ostrel::fn_release] = on_desc([](int_regs&, kernel_desc& d) { op_release(d); });
        ops[ostrel::fn_getdesc] = plain(op_getdesc);
        ops[ostrel::fn_releaseall] = plain([](int_regs&) { op_releaseall(); });
        ops[ostrel::fn_poll] = plain(op_poll);
        ops[ostrel::fn_wait] = plain(op_wait);
        ops[ostrel::fn_nametoaddr] = plain(op_nametoaddr);
        ops[ostrel::fn_addrtoname] = plain(op_addrtoname);
        ops[ostrel::fn_lookup] = plain(op_lookup);
        ops[ostrel::fn_scope] = plain(op_scope);
    }
};

constexpr operation_table operations;

}  // namespace

void ostrel_interrupt(int_regs& regs) {
    regs.carry = false;
    const operation& op = operations.ops[regs.function];
    if (op.plain != nullptr) return op.plain(regs);
    if (op.on_desc == nullptr) return ostrel_fail(regs, ostrel::kc_bad_call);
    kernel_desc* d = held_desc(regs);
    if (d != nullptr) op.on_desc(regs, *d);
}

}  // namespace platform
