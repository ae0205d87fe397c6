// Datagram transfer on held descriptors, never blocking, and their readiness: an
// immediate look (net_poll) and the host wait. Both live here because readiness to send
// is known from the sends themselves: a datagram socket takes a datagram at once unless
// the host's send buffer is full, and only then is the host asked about it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/ostrel_internal.h"
#include "platform/test_reset.h"

namespace platform {

namespace {

// Descriptors whose last send found the host's send buffer full (EAGAIN). Cleared by a
// send that goes through and by a host look that finds the socket writable. A stale mark
// (left by a released descriptor) only costs one host look.
bool send_blocked[ostrel::descriptor_count];

// Readiness as descriptor bits.
struct ready_bits {
    uint32_t read;
    uint32_t write;
};

// What the last host wait saw, for the kernel's poll that comes right after it (select
// polls again after every wait): asked bits were looked at, ready bits were found ready.
struct wait_view {
    bool valid;
    ready_bits asked;
    ready_bits ready;
};
wait_view last_wait;

// A buffer and its length must describe real memory: no negative lengths, no null
// buffer with a length.
bool valid_buffer(int_regs& regs, const void* buf, int32_t len) {
    if (len < 0 || (buf == nullptr && len > 0)) {
        ostrel_fail(regs, ostrel::kc_bad_argument);
        return false;
    }
    return true;
}

// SO_BROADCAST follows transfer flag 0x80 of each send.
void follow_broadcast(kernel_desc& d, int32_t flags) {
    bool want = (flags & ostrel::xfer_broadcast) != 0;
    if (want == d.broadcast) return;
    int on = want ? 1 : 0;
    if (::setsockopt(d.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0) d.broadcast = want;
}

void note_send(const kernel_desc& d, bool blocked) {
    for (int i = 0; i < ostrel::descriptor_count; ++i) {
        if (&kernel_table[i] == &d) send_blocked[i] = blocked;
    }
}

int send_flags(int32_t flags) {
    int host = MSG_DONTWAIT | MSG_NOSIGNAL;
    if (flags & ostrel::xfer_dontroute) host |= MSG_DONTROUTE;
    if (flags & ostrel::xfer_urgent) host |= MSG_OOB;
    return host;
}

// Sends one datagram; to is null for the connected peer. A datagram too large for UDP
// is not taken at all (count 0), which the socket layer reports as a size error.
void send_datagram(int_regs& regs, kernel_desc& d, const sockaddr_in* to) {
    if (regs.cx > ostrel::datagram_max) {
        regs.ax = 0;
        return;
    }
    follow_broadcast(d, regs.dx);
    ssize_t n = to == nullptr
                    ? ::send(d.fd, regs.ds, static_cast<size_t>(regs.cx), send_flags(regs.dx))
                    : ::sendto(d.fd, regs.ds, static_cast<size_t>(regs.cx), send_flags(regs.dx),
                               reinterpret_cast<const sockaddr*>(to), sizeof *to);
    int err = n < 0 ? errno : 0;
    note_send(d, n < 0 && (err == EAGAIN || err == EWOULDBLOCK));
    if (n >= 0) {
        regs.ax = static_cast<int32_t>(n);
    } else if (err == EMSGSIZE) {
        regs.ax = 0;
    } else {
        ostrel_fail_errno(regs, err);
    }
}

// Held descriptors with a host socket among mask.
uint32_t with_socket(uint32_t mask) {
    uint32_t out = 0;
    for (int i = 0; i < ostrel::descriptor_count; ++i) {
        const kernel_desc& d = kernel_table[i];
        if ((mask & (1u << i)) != 0 && d.held && d.fd >= 0) out |= 1u << i;
    }
    return out;
}

// Datagram sockets among mask that take a datagram now without asking the host.
uint32_t free_senders(uint32_t mask) {
    uint32_t out = 0;
    for (int i = 0; i < ostrel::descriptor_count; ++i) {
        const kernel_desc& d = kernel_table[i];
        if ((mask & (1u << i)) != 0 && d.held && d.fd >= 0 && d.ktype == ostrel::ktype_dgram &&
            !send_blocked[i]) {
            out |= 1u << i;
        }
    }
    return out;
}

// One host poll of the descriptors in the masks (all with a host socket) for ms
// milliseconds (-1 without limit); what it finds ready goes into found. Returns what
// poll returned.
int host_look(ready_bits want, int ms, ready_bits& found) {
    pollfd fds[ostrel::descriptor_count];
    int descs[ostrel::descriptor_count];
    int count = 0;
    for (int i = 0; i < ostrel::descriptor_count; ++i) {
        uint32_t bit = 1u << i;
        if (((want.read | want.write) & bit) == 0) continue;
        short events = 0;
        if (want.read & bit) events |= POLLIN;
        if (want.write & bit) events |= POLLOUT;
        fds[count] = pollfd{kernel_table[i].fd, events, 0};
        descs[count++] = i;
    }
    int rc = ::poll(fds, static_cast<nfds_t>(count), ms);
    for (int k = 0; rc > 0 && k < count; ++k) {
        uint32_t bit = 1u << descs[k];
        // A pending error or hang-up makes a read or a write return at once, so it counts
        // for both (and a host wait woken by it always finds a ready bit).
        bool failed = (fds[k].revents & (POLLERR | POLLHUP)) != 0;
        if (failed || (fds[k].revents & POLLIN)) found.read |= bit;
        if (failed || (fds[k].revents & POLLOUT)) {
            found.write |= bit;
            send_blocked[descs[k]] = false;
        }
    }
    return rc;
}

uint32_t upto_mask(int32_t highest) {
    if (highest < 0) return 0;
    if (highest >= ostrel::descriptor_count - 1) return 0xFFFFFFFFu;
    return (1u << (highest + 1)) - 1;
}

}  // namespace

void op_write(int_regs& regs, kernel_desc& d) {
    if (!valid_buffer(regs, regs.ds, regs.cx)) return;
    if (!d.has_peer) return ostrel_fail(regs, ostrel::kc_not_established);
    last_wait.valid = false;
    send_datagram(regs, d, nullptr);
}

void op_writeto(int_regs& regs, kernel_desc& d) {
    const auto* block = static_cast<const ostrel::endpoint_block*>(regs.es);
    if (block == nullptr || !valid_buffer(regs, regs.ds, regs.cx)) {
        return ostrel_fail(regs, ostrel::kc_bad_argument);
    }
    if (d.fd < 0) return ostrel_fail(regs, ostrel::kc_no_bound_address);
    last_wait.valid = false;
    if (block->remote_addr == 0 && block->remote_port == 0) {
        if (!d.has_peer) return ostrel_fail(regs, ostrel::kc_not_established);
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
    if (d.fd < 0) return ostrel_fail(regs, ostrel::kc_no_bound_address);
    last_wait.valid = false;  // what the wait saw may be read away now
    int flags = MSG_DONTWAIT;
    if (regs.dx & ostrel::xfer_peek) flags |= MSG_PEEK;
    if (regs.dx & ostrel::xfer_urgent) flags |= MSG_OOB;
    sockaddr_in from{};
    socklen_t fromlen = sizeof from;
    ssize_t n = ::recvfrom(d.fd, regs.ds, static_cast<size_t>(regs.cx), flags,
                           reinterpret_cast<sockaddr*>(&from), &fromlen);
    if (n < 0) return ostrel_fail_errno(regs, errno);
    auto* block = static_cast<ostrel::endpoint_block*>(regs.es);
    if (block != nullptr && fromlen >= sizeof from && from.sin_family == AF_INET) {
        block->remote_addr = from.sin_addr.s_addr;
        block->remote_port = ntohs(from.sin_port);
    }
    regs.cx = static_cast<int32_t>(n);
    regs.ax = regs.cx;
}

// A null mask is a direction the caller does not ask about: it costs no host look.
void op_poll(int_regs& regs) {
    auto* read_mask = static_cast<uint32_t*>(regs.ds);
    auto* write_mask = static_cast<uint32_t*>(regs.es);
    uint32_t wanted = with_socket(upto_mask(regs.bx));
    ready_bits want{read_mask ? wanted : 0, write_mask ? wanted : 0};
    ready_bits found{0, 0};
    if (last_wait.valid) {
        // Answered by the wait that has just returned, as far as it looked.
        found.read = last_wait.ready.read & want.read;
        found.write = last_wait.ready.write & want.write;
        want.read &= ~(last_wait.asked.read | last_wait.ready.read);
        want.write &= ~(last_wait.asked.write | last_wait.ready.write);
        last_wait.valid = false;
    }
    uint32_t free = free_senders(want.write);
    found.write |= free;
    want.write &= ~free;
    if ((want.read | want.write) != 0) host_look(want, 0, found);
    if (read_mask) *read_mask |= found.read;
    if (write_mask) *write_mask |= found.write;
    regs.ax = 0;
}

int ostrel_wait(uint32_t read_mask, uint32_t write_mask, int32_t ms) {
    ready_bits want{with_socket(read_mask), with_socket(write_mask)};
    if (uint32_t free = free_senders(want.write)) {
        last_wait = wait_view{true, {0, free}, {0, free}};
        return 0;  // a datagram can go at once: nothing to wait for
    }
    ready_bits found{0, 0};
    // Descriptors without a host socket are never ready: with none left this only sleeps.
    int rc = host_look(want, ms < 0 ? -1 : static_cast<int>(ms), found);
    if (rc < 0) {
        last_wait.valid = false;
        return errno == EINTR ? -1 : 0;
    }
    last_wait = wait_view{true, want, found};
    return 0;
}

void reset_kernel_io() {
    for (bool& b : send_blocked) b = false;
    last_wait = wait_view{};
}

}  // namespace platform
