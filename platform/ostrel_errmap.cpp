// Host error numbers as the kernel's error codes, so that error lines read naturally.
#include <cerrno>

#include "platform/ostrel.h"

namespace platform {

namespace {

struct errno_code {
    int err;
    uint8_t code;
    uint8_t icmp;
};

constexpr errno_code errno_codes[] = {
    {EADDRINUSE, kc_addr_in_use, 0},
    {ENOMEM, kc_no_resources, 0},
    {ENOBUFS, kc_no_resources, 0},
    {EMFILE, kc_no_resources, 0},
    {ENFILE, kc_no_resources, 0},
    {EBADF, kc_not_descriptor, 0},
    {ENOTSOCK, kc_not_descriptor, 0},
    {EPERM, kc_illegal_op, 0},
    {EOPNOTSUPP, kc_illegal_op, 0},
    {EADDRNOTAVAIL, kc_no_address, 0},
    {ENETUNREACH, kc_net_unreachable, 0},
    {ENETDOWN, kc_net_unreachable, 4},
    {EHOSTUNREACH, kc_host_unreachable, 0},
    {EHOSTDOWN, kc_host_unreachable, 0},
    {EAFNOSUPPORT, kc_proto_inactive, 0},
    {EPROTONOSUPPORT, kc_proto_inactive, 0},
    {ETIMEDOUT, kc_timeout, 0},
    {EINVAL, kc_bad_argument, 0},
    {EFAULT, kc_bad_argument, 0},
    {EPIPE, kc_end_of_receive, 0},
    {ESHUTDOWN, kc_end_of_receive, 0},
    {ECONNRESET, kc_conn_reset, 0},
    {EAGAIN, kc_would_block, 0},
    {EDESTADDRREQ, kc_no_bound_address, 0},
    {EACCES, kc_cant_broadcast, 0},
    {ENOTCONN, kc_not_established, 0},
    {ECONNREFUSED, kc_icmp, 1},
};

}  // namespace

void ostrel_fail(int_regs& regs, uint8_t code, uint8_t icmp) {
    regs.carry = true;
    regs.al = code;
    regs.ah = icmp;
}

void ostrel_fail_errno(int_regs& regs, int err) {
    if (err == EWOULDBLOCK) err = EAGAIN;
    for (const errno_code& e : errno_codes) {
        if (e.err == err) {
            ostrel_fail(regs, e.code, e.icmp);
            return;
        }
    }
    ostrel_fail(regs, kc_dos_error);
}

}  // namespace platform
