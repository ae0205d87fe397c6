// Kernel descriptors: handing them out, tying them to a host socket, giving them back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/ostrel_internal.h"
#include "platform/test_reset.h"

namespace platform {

kernel_desc kernel_table[ostrel::descriptor_count];
desc_masks kernel_masks;

namespace {
int spare_fd = -1;  // see ostrel_keep_spare
}  // namespace

kernel_desc* held_desc(int_regs& regs) {
    if (regs.bx < 0 || regs.bx >= ostrel::descriptor_count || !kernel_table[regs.bx].held) {
        ostrel_fail(regs, ostrel::kc_not_descriptor);
        return nullptr;
    }
    return &kernel_table[regs.bx];
}

void op_getdesc(int_regs& regs) {
    for (int i = 0; i < ostrel::descriptor_count; ++i) {
        if (kernel_table[i].held) continue;
        kernel_table[i] = kernel_desc{.held = true};
        regs.ax = i;
        return;
    }
    ostrel_fail(regs, ostrel::kc_no_descriptor);
}

namespace {

sockaddr_in inet_address(uint32_t addr, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = addr;
    return sa;
}

// Binds the new host socket to the block's local port on all local addresses, writes the
// port the host chose back into the block, and connects it when the block names a peer.
bool tie_socket(int_regs& regs, int fd, ostrel::endpoint_block& block, bool& has_peer) {
    sockaddr_in local = inet_address(INADDR_ANY, block.local_port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ostrel_fail_errno(regs, errno);
        return false;
    }
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
        block.local_port = ntohs(local.sin_port);
    }
    has_peer = block.remote_addr != 0 || block.remote_port != 0;
    if (!has_peer) return true;
    sockaddr_in peer = inet_address(block.remote_addr, block.remote_port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        ostrel_fail_errno(regs, errno);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// A stream's second fn_connect asks how its connection went; any other end point is tied
// once.
bool stream_asked(const kernel_desc& d, int32_t ktype, bool inet6) {
    return d.fd >= 0 && d.ktype == ostrel::ktype_stream && ktype == ostrel::ktype_stream &&
           d.inet6 == inet6;
}

void note_datagram_socket(kernel_desc& d, int fd, bool has_peer, bool inet6) {
    d.fd = fd;
    d.ktype = ostrel::ktype_dgram;
    d.has_peer = has_peer;
    d.inet6 = inet6;
    kernel_masks.with_socket |= desc_bit(d);
    kernel_masks.dgram |= desc_bit(d);
    kernel_masks.send_blocked &= ~desc_bit(d);
}

}  // namespace

void op_connect(int_regs& regs, kernel_desc& d) {
    auto* block = static_cast<ostrel::endpoint_block*>(regs.ds);
    if (block == nullptr) return ostrel_fail(regs, ostrel::kc_bad_argument);
    if (regs.dx == ostrel::ktype_stream && (d.fd < 0 || stream_asked(d, regs.dx, false)))
        return stream_connect(regs, d, false, block, nullptr);
    if (d.fd >= 0) return ostrel_fail(regs, ostrel::kc_illegal_op);
    // Datagram and stream end points reach the host; raw ones are not offered.
    if (regs.dx != ostrel::ktype_dgram) return ostrel_fail(regs, ostrel::kc_illegal_op);
    if (block->protocol != IPPROTO_UDP) return ostrel_fail(regs, ostrel::kc_proto_inactive);
    // Blocking, for the host wait's read (ostrel_ready.cpp); every other call says
    // MSG_DONTWAIT.
    int fd = spare_fd >= 0 ? std::exchange(spare_fd, -1)
                           : ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return ostrel_fail_errno(regs, errno);
    bool has_peer = false;
    if (!tie_socket(regs, fd, *block, has_peer)) {
        ::close(fd);
        return;
    }
    note_datagram_socket(d, fd, has_peer, false);
    regs.ax = 0;
}

void op_connect6(int_regs& regs, kernel_desc& d) {
    auto* block = static_cast<ostrel::endpoint6_block*>(regs.ds);
    if (block == nullptr) return ostrel_fail(regs, ostrel::kc_bad_argument);
    if (regs.dx == ostrel::ktype_stream && (d.fd < 0 || stream_asked(d, regs.dx, true)))
        return stream_connect(regs, d, true, nullptr, block);
    if (d.fd >= 0 || regs.dx != ostrel::ktype_dgram) return ostrel_fail(regs, ostrel::kc_illegal_op);
    if (block->protocol != IPPROTO_UDP) return ostrel_fail(regs, ostrel::kc_proto_inactive);
    // Blocking, as the IPv4 datagram sockets are (see op_connect).
    int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return ostrel_fail_errno(regs, errno);
    int err = bind_any(fd, AF_INET6, block->local_port);
    host_end peer = remote_end(*block);
    if (err == 0 && peer.len != 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&peer.sa), peer.len) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::close(fd);
        return ostrel_fail_errno(regs, err);
    }
    note_datagram_socket(d, fd, peer.len != 0, true);
    regs.ax = 0;
}

void op_release(kernel_desc& d) {
    if (d.fd >= 0) ::close(d.fd);
    drop_kept(d);
    kernel_masks.with_socket &= ~desc_bit(d);
    kernel_masks.dgram &= ~desc_bit(d);
    d = kernel_desc{};
}

void op_releaseall() {
    for (kernel_desc& d : kernel_table) {
        if (d.held) op_release(d);
    }
}

void op_eof(int_regs& regs, kernel_desc& d) {
    if (!d.has_peer) return ostrel_fail(regs, ostrel::kc_not_established);
    ::shutdown(d.fd, SHUT_WR);
    regs.ax = 0;
}

void op_abort(kernel_desc& d) {
    if (d.has_peer) ::shutdown(d.fd, SHUT_RDWR);
}

void op_setopt(int_regs& regs, kernel_desc& d) {
    // The only option is the linger time in milliseconds.
    if (regs.si != ostrel::opt_linger_sel1 || regs.di != ostrel::opt_linger_sel2 ||
        regs.cx != ostrel::opt_linger_size) {
        return ostrel_fail(regs, ostrel::kc_bad_argument);
    }
    d.linger_ms = regs.value;
    regs.ax = 0;
}

namespace {

// Back to datagrams from anyone. Dissolving the host socket's connection also gives up
// the port the host chose at the bind, so the socket is bound to that port again.
bool take_from_anyone(int_regs& regs, kernel_desc& d) {
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    if (::getsockname(d.fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 ||
        ::connect(d.fd, &none, sizeof none) != 0) {
        ostrel_fail_errno(regs, errno);
        return false;
    }
    d.filtered = false;
    // What the end point was bound to at first: all local addresses.
    if (d.inet6) {
        reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr = in6addr_any;
    } else {
        reinterpret_cast<sockaddr_in*>(&local)->sin_addr.s_addr = INADDR_ANY;
    }
    if (::bind(d.fd, reinterpret_cast<sockaddr*>(&local), len) != 0) {
        ostrel_fail_errno(regs, errno);
        return false;
    }
    return true;
}

}  // namespace

// Connecting the host socket lets the host drop other senders' datagrams itself and keep
// the route to the peer; the socket layer still sees an end point that is not connected.
void op_peer(int_regs& regs, kernel_desc& d) {
    if (d.fd < 0) return ostrel_fail(regs, ostrel::kc_no_bound_address);
    if (d.has_peer || d.ktype != ostrel::ktype_dgram)
        return ostrel_fail(regs, ostrel::kc_illegal_op);
    regs.ax = 0;
    if (regs.ds == nullptr) {
        if (d.filtered) take_from_anyone(regs, d);
        return;
    }
    host_end peer{};
    if (d.inet6) {
        peer = remote_end(*static_cast<const ostrel::endpoint6_block*>(regs.ds));
    } else {
        const auto* block = static_cast<const ostrel::endpoint_block*>(regs.ds);
        sockaddr_in sa = inet_address(block->remote_addr, block->remote_port);
        std::memcpy(&peer.sa, &sa, sizeof sa);
        peer.len = sizeof sa;
    }
    if (d.filtered && same_end(d.peer, peer)) return;
    if (peer.len == 0) return ostrel_fail(regs, ostrel::kc_bad_argument);
    if (::connect(d.fd, reinterpret_cast<const sockaddr*>(&peer.sa), peer.len) != 0) {
        return ostrel_fail_errno(regs, errno);
    }
    d.filtered = true;
    d.peer = peer;
}

bool ostrel_owns_fd(int fd) {
    if (fd < 0) return false;
    if (fd == spare_fd) return true;
    for (const kernel_desc& d : kernel_table) {
        if (d.held && d.fd == fd) return true;
    }
    return false;
}

void ostrel_keep_spare(int fd) {
    if (spare_fd >= 0) ::close(spare_fd);
    spare_fd = fd;
}

void reset_kernel_descriptors() {
    op_releaseall();
    ostrel_keep_spare(-1);
}

}  // namespace platform
