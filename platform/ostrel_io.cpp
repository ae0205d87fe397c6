// Datagram transfer on held descriptors, never blocking.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/ostrel_table.h"

namespace platform {

namespace {

// A buffer and its length must describe real memory: no negative lengths, no null
// buffer with a length.
bool valid_buffer(int_regs& regs, const void* buf, int32_t len) {
    if (len < 0 || (buf == nullptr && len > 0)) {
        ostrel_fail(regs, kc_bad_argument);
        return false;
    }
    return true;
}

// SO_BROADCAST follows transfer flag 0x80 of each send.
void follow_broadcast(kernel_desc& d, int32_t flags) {
    bool want = (flags & xfer_broadcast) != 0;
    if (want == d.broadcast) return;
    int on = want ? 1 : 0;
    if (::setsockopt(d.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0) d.broadcast = want;
}

int send_flags(int32_t flags) {
    int host = MSG_DONTWAIT | MSG_NOSIGNAL;
    if (flags & xfer_dontroute) host |= MSG_DONTROUTE;
    if (flags & xfer_urgent) host |= MSG_OOB;
    return host;
}

// Sends one datagram; to is null for the connected peer. A datagram too large for UDP
// is not taken at all (count 0), which the socket layer reports as a size error.
void send_datagram(int_regs& regs, kernel_desc& d, const sockaddr_in* to) {
    if (regs.cx > max_datagram) {
        regs.ax = 0;
        return;
    }
    follow_broadcast(d, regs.dx);
    ssize_t n = to == nullptr
                    ? ::send(d.fd, regs.ds, static_cast<size_t>(regs.cx), send_flags(regs.dx))
                    : ::sendto(d.fd, regs.ds, static_cast<size_t>(regs.cx), send_flags(regs.dx),
                               reinterpret_cast<const sockaddr*>(to), sizeof *to);
    if (n >= 0) {
        regs.ax = static_cast<int32_t>(n);
    } else if (errno == EMSGSIZE) {
        regs.ax = 0;
    } else {
        ostrel_fail_errno(regs, errno);
    }
}

}  // namespace

void op_write(int_regs& regs, kernel_desc& d) {
    if (!valid_buffer(regs, regs.ds, regs.cx)) return;
    if (!d.has_peer) return ostrel_fail(regs, kc_not_established);
    send_datagram(regs, d, nullptr);
}

void op_writeto(int_regs& regs, kernel_desc& d) {
    const auto* block = static_cast<const endpoint_block*>(regs.es);
    if (block == nullptr || !valid_buffer(regs, regs.ds, regs.cx)) {
        return ostrel_fail(regs, kc_bad_argument);
    }
    if (d.fd < 0) return ostrel_fail(regs, kc_no_bound_address);
    if (block->remote_addr == 0 && block->remote_port == 0) {
        if (!d.has_peer) return ostrel_fail(regs, kc_not_established);
        return send_datagram(regs, d, nullptr);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(block->remote_port);
    to.sin_addr.s_addr = block->remote_addr;
    send_datagram(regs, d, &to);
}

void op_read(int_regs& regs, kernel_desc& d) {
    if (!valid_buffer(regs, regs.ds, regs.cx)) return;
    if (d.fd < 0) return ostrel_fail(regs, kc_no_bound_address);
    int flags = MSG_DONTWAIT;
    if (regs.dx & xfer_peek) flags |= MSG_PEEK;
    if (regs.dx & xfer_urgent) flags |= MSG_OOB;
    sockaddr_in from{};
    socklen_t fromlen = sizeof from;
    ssize_t n = ::recvfrom(d.fd, regs.ds, static_cast<size_t>(regs.cx), flags,
                           reinterpret_cast<sockaddr*>(&from), &fromlen);
    if (n < 0) return ostrel_fail_errno(regs, errno);
    auto* block = static_cast<endpoint_block*>(regs.es);
    if (block != nullptr && fromlen >= sizeof from && from.sin_family == AF_INET) {
        block->remote_addr = from.sin_addr.s_addr;
        block->remote_port = ntohs(from.sin_port);
    }
    regs.cx = static_cast<int32_t>(n);
    regs.ax = regs.cx;
}

}  // namespace platform
