// Stream end points: a connection out to the block's peer, made without waiting, and the
// byte stream over it. A host socket is non-blocking until its connection stands, then
// blocking for the host wait's read, with every other call not waiting (MSG_DONTWAIT);
// readiness is the host's poll (ostrel_ready.cpp), which also tells when a connection
// under way has ended.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/ostrel_internal.h"

namespace platform {

namespace {

// A stream's failure: a refused connection has a code of its own (on a datagram end point
// the same errno is an ICMP report).
void stream_fail(int_regs& regs, int err) {
    if (err == ECONNREFUSED) return ostrel_fail(regs, ostrel::kc_no_listener);
    ostrel_fail_errno(regs, err);
}

// A connection that stands is made blocking, so that the host wait for it alone can be
// its read (ostrel_ready.cpp); every other host call on it says MSG_DONTWAIT.
void note_connected(kernel_desc& d) {
    d.blocking = ::fcntl(d.fd, F_SETFL, 0) == 0;
}

// Learns whether the connection under way has ended, and how (d.conn_err).
void settle_connection(kernel_desc& d) {
    if (!d.connecting) return;
    pollfd p{d.fd, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(d.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    d.connecting = false;
    d.conn_err = err;
    if (err == 0) note_connected(d);
}

// Delivers what the host wait read ahead, as a host read would have: octets in order (a
// peek leaves them), the end, or the failure, which a probe keeps for the reads that
// follow as it does from the host.
void deliver_kept(int_regs& regs, kernel_desc& d, bool probe) {
    const bool peek = (regs.dx & ostrel::xfer_peek) != 0;
    if (kept.err != 0 || kept.len == 0) {
        int err = kept.err;
        kept.desc = -1;
        if (err == 0) return ostrel_fail(regs, ostrel::kc_end_of_receive);
        if (probe) d.conn_err = err;
        return stream_fail(regs, err);
    }
    if (probe) {
        regs.cx = 0;
        regs.ax = 0;
        return;
    }
    int32_t left = kept.len - kept.taken;
    int32_t n = left < regs.cx ? left : regs.cx;
    std::memcpy(regs.ds, kept_bytes + kept.taken, static_cast<size_t>(n));
    if (!peek) {
        kept.taken += n;
        if (kept.taken == kept.len) kept.desc = -1;
    }
    regs.cx = n;
    regs.ax = n;
}

// False, with regs failed, while the stream cannot carry data: still connecting (would
// block) or its connection failed.
bool stream_ready(int_regs& regs, kernel_desc& d) {
    settle_connection(d);
    if (d.connecting) {
        ostrel_fail(regs, ostrel::kc_would_block);
        return false;
    }
    if (d.conn_err != 0) {
        stream_fail(regs, d.conn_err);
        return false;
    }
    return true;
}

void report_connection(int_regs& regs, kernel_desc& d) {
    settle_connection(d);
    if (d.connecting) {
        regs.ax = ostrel::conn_underway;
    } else if (d.conn_err != 0) {
        stream_fail(regs, d.conn_err);
    } else {
        regs.ax = ostrel::conn_done;
    }
}

}  // namespace

void stream_connect(int_regs& regs, kernel_desc& d, bool inet6, ostrel::endpoint_block* block4,
                    ostrel::endpoint6_block* block6) {
    if (d.fd >= 0) return report_connection(regs, d);
    uint8_t protocol = inet6 ? block6->protocol : block4->protocol;
    if (protocol != IPPROTO_TCP) return ostrel_fail(regs, ostrel::kc_proto_inactive);
    host_end peer = inet6 ? remote_end(*block6) : remote_end(*block4);
    // Connections out only: a stream without a peer would listen, which is not offered.
    if (peer.len == 0) return ostrel_fail(regs, ostrel::kc_illegal_op);
    int family = inet6 ? AF_INET6 : AF_INET;
    int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return ostrel_fail_errno(regs, errno);
    // A message goes out whole at once rather than after the peer's acknowledgement.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    uint16_t& local_port = inet6 ? block6->local_port : block4->local_port;
    int err = bind_any(fd, family, local_port);
    bool underway = false;
    if (err == 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&peer.sa), peer.len) != 0) {
        err = errno;
        underway = err == EINPROGRESS;
        if (underway) err = 0;
    }
    if (err != 0) {
        ::close(fd);
        return stream_fail(regs, err);
    }
    d.fd = fd;
    d.ktype = ostrel::ktype_stream;
    d.has_peer = true;
    d.inet6 = inet6;
    d.connecting = underway;
    d.conn_err = 0;
    if (!underway) note_connected(d);
    kernel_masks.with_socket |= desc_bit(d);
    kernel_masks.send_blocked &= ~desc_bit(d);
    regs.ax = underway ? ostrel::conn_underway : ostrel::conn_done;
}

void stream_read(int_regs& regs, kernel_desc& d) {
    if (!stream_ready(regs, d)) return;
    forget_wait();
    int flags = MSG_DONTWAIT;
    if (regs.dx & ostrel::xfer_peek) flags |= MSG_PEEK;
    if (regs.dx & ostrel::xfer_urgent) flags |= MSG_OOB;
    // A probe asks whether a read would succeed: one octet looked at and left in place.
    bool probe = (regs.dx & ostrel::xfer_probe) != 0;
    uint8_t octet = 0;
    if (!probe && regs.cx == 0) {
        regs.ax = 0;
        return;
    }
    if (kept_among(desc_bit(d)) != 0 && (regs.dx & ostrel::xfer_urgent) == 0)
        return deliver_kept(regs, d, probe);
    ssize_t n = probe ? ::recv(d.fd, &octet, 1, flags | MSG_PEEK)
                      : ::recv(d.fd, regs.ds, static_cast<size_t>(regs.cx), flags);
    int err = n < 0 ? errno : 0;
    // The host reports a failure once, peek or not: what a probe took is kept for the
    // reads that follow.
    if (probe && err != 0 && err != EAGAIN && err != EWOULDBLOCK && err != EINTR) d.conn_err = err;
    if (n < 0) return stream_fail(regs, err);
    if (n == 0) return ostrel_fail(regs, ostrel::kc_end_of_receive);
    regs.cx = probe ? 0 : static_cast<int32_t>(n);
    regs.ax = regs.cx;
}

void stream_write(int_regs& regs, kernel_desc& d) {
    if (!stream_ready(regs, d)) return;
    forget_wait();
    int flags = MSG_DONTWAIT | MSG_NOSIGNAL;
    if (regs.dx & ostrel::xfer_urgent) flags |= MSG_OOB;
    if (regs.dx & ostrel::xfer_dontroute) flags |= MSG_DONTROUTE;
    ssize_t n = ::send(d.fd, regs.ds, static_cast<size_t>(regs.cx), flags);
    if (n < 0) return stream_fail(regs, errno);
    regs.ax = static_cast<int32_t>(n);
}

}  // namespace platform
