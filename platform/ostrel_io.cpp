// Datagram transfer on held descriptors, never blocking. A read delivers first what the
// host wait has already read for the descriptor (ostrel_ready.cpp). Streams go to
// ostrel_stream.cpp.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/ostrel_internal.h"
#include "platform/test_reset.h"

namespace platform {

kept_datagram kept = {-1, 0, 0, {}, 0};
uint8_t kept_bytes[ostrel::datagram_max];

namespace {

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
    if (blocked) {
        kernel_masks.send_blocked |= desc_bit(d);
    } else {
        kernel_masks.send_blocked &= ~desc_bit(d);
    }
}

int send_flags(int32_t flags) {
    int host = MSG_DONTWAIT | MSG_NOSIGNAL;
    if (flags & ostrel::xfer_dontroute) host |= MSG_DONTROUTE;
    if (flags & ostrel::xfer_urgent) host |= MSG_OOB;
    return host;
}

ssize_t host_send(const kernel_desc& d, const int_regs& regs, const host_end* to) {
    auto len = static_cast<size_t>(regs.cx);
    if (to == nullptr) return ::send(d.fd, regs.ds, len, send_flags(regs.dx));
    return ::sendto(d.fd, regs.ds, len, send_flags(regs.dx),
                    reinterpret_cast<const sockaddr*>(&to->sa), to->len);
}

// Sends one datagram; to is null for the connected peer. A datagram too large for UDP
// is not taken at all (count 0), which the socket layer reports as a size error.
void send_datagram(int_regs& regs, kernel_desc& d, const host_end* to) {
    if (regs.cx > ostrel::datagram_max) {
        regs.ax = 0;
        return;
    }
    if (sends_swallowed()) {
        note_send(d, false);
        regs.ax = regs.cx;
        return;
    }
    follow_broadcast(d, regs.dx);
    // To the peer of a filtered socket without the address: the host keeps its route.
    if (to != nullptr && d.filtered && same_end(*to, d.peer)) to = nullptr;
    ssize_t n = host_send(d, regs, to);
    if (n < 0 && d.filtered && icmp_reported(errno)) n = host_send(d, regs, to);  // reported now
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

void put_source(int_regs& regs, const kernel_desc& d, const source_end& from) {
    if (regs.es == nullptr) return;
    if (d.inet6) {
        auto* block = static_cast<ostrel::endpoint6_block*>(regs.es);
        std::memcpy(block->remote_addr, from.addr, sizeof block->remote_addr);
        block->scope_id = from.scope;
        block->remote_port = from.port;
        return;
    }
    auto* block = static_cast<ostrel::endpoint_block*>(regs.es);
    std::memcpy(&block->remote_addr, from.addr, sizeof block->remote_addr);
    block->remote_port = from.port;
}

// Delivers the kept datagram as a host read would: cut to the buffer, the rest of it
// lost; a peek leaves it kept.
void deliver_kept(int_regs& regs, const kernel_desc& d) {
    bool peek = (regs.dx & ostrel::xfer_peek) != 0;
    const kept_datagram got = kept;
    if (!peek) kept.desc = -1;
    if (got.err != 0) return ostrel_fail_errno(regs, got.err);
    int32_t n = got.len < regs.cx ? got.len : regs.cx;
    if (n > 0) std::memcpy(regs.ds, kept_bytes, static_cast<size_t>(n));
    put_source(regs, d, got.from);
    regs.cx = n;
    regs.ax = n;
}

}  // namespace

void op_write(int_regs& regs, kernel_desc& d) {
    if (!valid_buffer(regs, regs.ds, regs.cx)) return;
    if (!d.has_peer) return ostrel_fail(regs, ostrel::kc_not_established);
    if (d.ktype == ostrel::ktype_stream) return stream_write(regs, d);
    forget_wait();
    send_datagram(regs, d, nullptr);
}

void op_writeto(int_regs& regs, kernel_desc& d) {
    if (regs.es == nullptr || !valid_buffer(regs, regs.ds, regs.cx)) {
        return ostrel_fail(regs, ostrel::kc_bad_argument);
    }
    if (d.fd < 0) return ostrel_fail(regs, ostrel::kc_no_bound_address);
    if (d.ktype == ostrel::ktype_stream) return stream_write(regs, d);  // to its peer only
    forget_wait();
    host_end to = d.inet6 ? remote_end(*static_cast<const ostrel::endpoint6_block*>(regs.es))
                          : remote_end(*static_cast<const ostrel::endpoint_block*>(regs.es));
    if (to.len == 0) {
        if (!d.has_peer) return ostrel_fail(regs, ostrel::kc_not_established);
        return send_datagram(regs, d, nullptr);
    }
    send_datagram(regs, d, &to);
}

void op_read(int_regs& regs, kernel_desc& d) {
    if (!valid_buffer(regs, regs.ds, regs.cx)) return;
    if (d.fd < 0) return ostrel_fail(regs, ostrel::kc_no_bound_address);
    if (d.ktype == ostrel::ktype_stream) return stream_read(regs, d);
    forget_wait();  // what the wait saw may be read away now
    take_fed(desc_bit(d));
    if (kept_among(desc_bit(d)) != 0) return deliver_kept(regs, d);
    int flags = MSG_DONTWAIT;
    if (regs.dx & ostrel::xfer_peek) flags |= MSG_PEEK;
    if (regs.dx & ostrel::xfer_urgent) flags |= MSG_OOB;
    sockaddr_storage from{};
    socklen_t fromlen = sizeof from;
    ssize_t n = ::recvfrom(d.fd, regs.ds, static_cast<size_t>(regs.cx), flags,
                           reinterpret_cast<sockaddr*>(&from), &fromlen);
    if (n < 0 && d.filtered && icmp_reported(errno)) {  // reported now: read on
        fromlen = sizeof from;
        n = ::recvfrom(d.fd, regs.ds, static_cast<size_t>(regs.cx), flags,
                       reinterpret_cast<sockaddr*>(&from), &fromlen);
    }
    if (n < 0) return ostrel_fail_errno(regs, errno);
    source_end source{};
    if (read_source(from, fromlen, d.inet6, source)) put_source(regs, d, source);
    regs.cx = static_cast<int32_t>(n);
    regs.ax = regs.cx;
}

void reset_kernel_io() {
    kernel_masks.send_blocked = 0;
    kept.desc = -1;
    reset_fed();
    forget_wait();
}

}  // namespace platform
