// Host error numbers as the kernel's error codes, so that error lines read naturally.
#include <cerrno>

#include "platform/ostrel.h"

namespace platform {

namespace {

// Turns the errno of a failed host call into the registers that report a kernel error: carry set,
// code in AL, ICMP code in AH. ostrel_fail_errno looks the number up in a table and passes the
// match to ostrel_fail, which operations also call directly for faults they detect themselves.
// Both only record the failure, so the caller must still return, and AX keeps whatever it held.
struct errno_code {
    int err;
    uint8_t code;
    uint8_t icmp;
};

// Several errnos share one code, so the mapping cannot be reversed. ECONNREFUSED, for example,
// becomes AL 28 with AH 1.
constexpr errno_code errno_codes[] = {
    {EADDRINUSE, ostrel::kc_addr_in_use, 0},
    {ENOMEM, ostrel::kc_no_resources, 0},
    {ENOBUFS, ostrel::kc_no_resources, 0},
    {EMFILE, ostrel::kc_no_resources, 0},
    {ENFILE, ostrel::kc_no_resources, 0},
    {EBADF, ostrel::kc_not_descriptor, 0},
    {ENOTSOCK, ostrel::kc_not_descriptor, 0},
    {EPERM, ostrel::kc_illegal_op, 0},
    {EOPNOTSUPP, ostrel::kc_illegal_op, 0},
    {EADDRNOTAVAIL, ostrel::kc_no_address, 0},
    {ENETUNREACH, ostrel::kc_net_unreachable, 0},
    {ENETDOWN, ostrel::kc_net_unreachable, 4},
    {EHOSTUNREACH, ostrel::kc_host_unreachable, 0},
    {EHOSTDOWN, ostrel::kc_host_unreachable, 0},
    {EAFNOSUPPORT, ostrel::kc_proto_inactive, 0},
    {EPROTONOSUPPORT, ostrel::kc_proto_inactive, 0},
    {ETIMEDOUT, ostrel::kc_timeout, 0},
    {EINVAL, ostrel::kc_bad_argument, 0},
    {EFAULT, ostrel::kc_bad_argument, 0},
    {EPIPE, ostrel::kc_end_of_receive, 0},
    {ESHUTDOWN, ostrel::kc_end_of_receive, 0},
    {ECONNRESET, ostrel::kc_conn_reset, 0},
    {EAGAIN, ostrel::kc_would_block, 0},
    {EDESTADDRREQ, ostrel::kc_no_bound_address, 0},
    {EACCES, ostrel::kc_cant_broadcast, 0},
    {ENOTCONN, ostrel::kc_not_established, 0},
    {ECONNREFUSED, ostrel::kc_icmp, 1},
};

}  // namespace

void ostrel_fail(int_regs& regs, uint8_t code, uint8_t icmp) {
    regs.carry = true;
    regs.al = code;
    regs.ah = icmp;
}

void ostrel_fail_errno(int_regs& regs, int err) {
    // The table lists EAGAIN alone; on a host where the two numbers differ, EWOULDBLOCK would
    // otherwise end as kc_dos_error.
    if (err == EWOULDBLOCK) err = EAGAIN;
    for (const errno_code& e : errno_codes) {
        if (e.err == err) {
            ostrel_fail(regs, e.code, e.icmp);
            return;
        }
    }
    // An errno without a row, such as EIO, gives code 2 and, by the default argument, ICMP code 0.
    ostrel_fail(regs, ostrel::kc_dos_error);
}

}  // namespace platform
