// Receiving: bsd_recvfrom (with the sender's address) and bsd_recv.
#include <cstring>

#include "net/nperror.h"
#include "net/socket.h"
#include "net/socktab_internal.h"

namespace net {

namespace {

// Both receive calls look the socket up, check its state, let recv_flags build the transfer flags
// and then call net_read. A socket that may no longer receive gives 0 before any read. When
// net_read fails, read_failed maps the code just left in kernel_error to net_errno, or to a plain
// 0 at the end of receive.
int32_t fail(int16_t err) {
    net_errno = err;
    return -1;
}

// Transfer flags of a receive; false (net_errno 45) for urgent data on a non-stream.
bool recv_flags(const socket_entry& e, uint16_t flags, uint16_t& xfer) {
    xfer = e.base_flags;
    if ((flags & msg_oob) != 0) {
        if (e.ktype != ostrel::ktype_stream) {
            net_errno = NET_EOPNOTSUPP;
            return false;
        }
        xfer |= ostrel::xfer_urgent;
    }
    if ((flags & msg_peek) != 0) {
        xfer |= ostrel::xfer_peek;
        // Cleared after base_flags went in, so a peek built here never carries the probe bit even
        // if the socket's base flags do.
        xfer &= static_cast<uint16_t>(~ostrel::xfer_probe);
    }
    return true;
}

// A failed net_read: end of receive is a result of 0 (ok stays true), the mapped codes
// set net_errno, anything else is reported through nperror.
int32_t read_failed(const char* who, bool& ok) {
    ok = false;
    switch (kernel_error) {
    case ostrel::kc_end_of_receive: ok = true; return 0;
    case ostrel::kc_conn_reset: return fail(NET_ENETRESET);
    case ostrel::kc_would_block: return fail(NET_EWOULDBLOCK);
    case ostrel::kc_not_established: return fail(NET_ENOTCONN);
    default: nperror(who); return fail(-1);
    }
}

}  // namespace

namespace {

// bsd_recvfrom on an IPv6 datagram socket: the sender with its scope.
int32_t recvfrom6(const socket_entry& e, void* buf, int32_t len, uint16_t xfer, void* from,
                  int16_t* fromlen) {
    if (from != nullptr && (fromlen == nullptr || *fromlen < 28)) return fail(NET_EINVAL);
    ostrel::endpoint6_block source{};
    int32_t n = net_read6(e.desc, buf, len, &source, xfer);
    if (n == -1) {
        bool ok = false;
        n = read_failed("bsd_recvfrom: net_read", ok);
        if (!ok) return n;
    }
    if (from != nullptr) {
        auto* in6 = static_cast<sockaddr_in6*>(from);
        in6->sin6_family = family_inet6;
        in6->sin6_port = htons(source.remote_port);
        std::memcpy(in6->sin6_addr, source.remote_addr, sizeof in6->sin6_addr);
        in6->sin6_scope_id = source.scope_id;
        *fromlen = 28;
    }
    return n;
}

}  // namespace

int32_t bsd_recvfrom(int16_t s, void* buf, int32_t len, uint16_t flags, void* from_name,
                     int16_t* fromlen) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    if (e->ktype == ostrel::ktype_stream) {
        if (fromlen != nullptr) *fromlen = 0;
        return bsd_recv(s, buf, len, flags);
    }
    if ((e->state & ss_bound) == 0) return fail(NET_EINVAL);
    if ((e->state & ss_may_receive) == 0) return 0;
    uint16_t xfer = 0;
    if (!recv_flags(*e, flags, xfer)) return -1;
    if (e->family == family_inet6) return recvfrom6(*e, buf, len, xfer, from_name, fromlen);
    ostrel::endpoint_block source{};
    int32_t n = net_read(e->desc, buf, len, &source, xfer);
    if (n == -1) {
        bool ok = false;
        n = read_failed("bsd_recvfrom: net_read", ok);
        if (!ok) return n;
    }
    if (from_name != nullptr) {
        auto* from = static_cast<sockaddr_in*>(from_name);
        from->sin_family = family_inet;
        from->sin_port = htons(source.remote_port);
        from->sin_addr = source.remote_addr;
        if (fromlen != nullptr) *fromlen = 16;
    }
    return n;
}

int32_t bsd_recv(int16_t s, void* buf, int32_t len, uint16_t flags) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    // Only streams must be connected here; other types go on to the kernel, without the ss_bound
    // check of bsd_recvfrom.
    if (e->ktype == ostrel::ktype_stream && (e->state & ss_connected) == 0)
        return fail(NET_ENOTCONN);
    if ((e->state & ss_may_receive) == 0) return 0;
    uint16_t xfer = 0;
    if (!recv_flags(*e, flags, xfer)) return -1;
    int32_t n = net_read(e->desc, buf, len, nullptr, xfer);
    if (n != -1) return n;
    bool ok = false;
    return read_failed("bsd_recv: net_read", ok);
}

}  // namespace net
