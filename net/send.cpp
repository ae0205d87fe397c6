// Sending: sendto (datagrams to an address) and bsd_send (connected sockets).
#include <cstdio>
#include <cstring>

#include "net/nperror.h"
#include "net/socket.h"
#include "net/socktab_internal.h"

namespace net {

namespace {

// Both send calls check the descriptor, the state, the length and the flags before the kernel sees
// any data. sendto passes a stream on to bsd_send, dropping the address, and sends other types
// through net_writeto to the block that destination builds. bsd_send uses net_write and needs a
// connection. After a failed write, kernel_error is mapped to net_errno at once and the result is
// -1.
int32_t fail(int16_t err) {
    net_errno = err;
    return -1;
}

// Turns caller flags into transfer flags; false (net_errno 45) for urgent data that the
// socket cannot carry. Unknown bits are reported on standard output and dropped.
bool send_flags(const socket_entry& e, uint16_t flags, const char* who, uint16_t& xfer) {
    xfer = 0;
    // Visits the bits from the lowest up and stops when none is left at or above bit: flags 0x5
    // visits 1, 2 and 4 and ends at 8. bit has 32 bits, so 0x8000 doubles to 0x10000 and ends the
    // loop.
    for (uint32_t bit = 1; bit <= 0x8000u && (flags & ~(bit - 1)) != 0; bit <<= 1) {
        if ((flags & bit) == 0) continue;
        if (bit == msg_oob) {
            if (e.ktype != ostrel::ktype_stream) {
                net_errno = NET_EOPNOTSUPP;
                return false;
            }
            xfer |= ostrel::xfer_urgent;
        } else if (bit == msg_dontroute) {
            xfer |= ostrel::xfer_dontroute;
        } else {
            std::printf("%s: discarding option x%x\n", who, bit);
        }
    }
    // Added after the loop, so the socket's own flags are neither checked nor reported.
    xfer |= e.base_flags;
    return true;
}

// The destination block of sendto; false with net_errno set when there is none.
bool destination(const socket_entry& e, const void* to_name, int16_t tolen,
                 ostrel::endpoint_block& block) {
    const auto* to = static_cast<const sockaddr_in*>(to_name);
    bool connected = (e.state & ss_connected) != 0;
    int16_t err = 0;
    if (tolen == 16) {
        if (to == nullptr)
            err = NET_EFAULT;
        else if (to->sin_family != family_inet)
            err = NET_EAFNOSUPPORT;
        else if (connected)
            err = NET_EISCONN;
        else
            block =
                ostrel::endpoint_block{to->sin_addr, htons(to->sin_port), e.block.local_port, 0};
    } else if (to != nullptr) {
        err = NET_EFAULT;
    } else if (!connected) {
        err = NET_ENOTCONN;
    } else {
        block = ostrel::endpoint_block{0, 0, 0, 0};
    }
    block.protocol = e.block.protocol;
    if (err != 0) net_errno = err;
    return err == 0;
}

// The same for an IPv6 socket: a sockaddr_in6 of length 28, or none for the connected peer.
bool destination6(const socket_entry& e, const void* to_name, int16_t tolen,
                  ostrel::endpoint6_block& block) {
    bool connected = (e.state & ss_connected) != 0;
    int16_t err = 0;
    block = ostrel::endpoint6_block{};
    if (tolen == 28) {
        const auto* to = static_cast<const sockaddr_in6*>(to_name);
        if (to == nullptr)
            err = NET_EFAULT;
        else if (to->sin6_family != family_inet6)
            err = NET_EAFNOSUPPORT;
        else if (connected)
            err = NET_EISCONN;
        else {
            std::memcpy(block.remote_addr, to->sin6_addr, sizeof block.remote_addr);
            block.scope_id = to->sin6_scope_id;
            block.remote_port = htons(to->sin6_port);
            block.local_port = e.block.local_port;
        }
    } else if (to_name != nullptr) {
        err = NET_EFAULT;
    } else if (!connected) {
        err = NET_ENOTCONN;
    }
    block.protocol = e.block.protocol;
    if (err != 0) net_errno = err;
    return err == 0;
}

// The kernel's writeto with the destination of (to, tolen) in the socket's family.
int32_t write_to(const socket_entry& e, const void* buf, int32_t len, const void* to,
                 int16_t tolen, uint16_t xfer) {
    if (e.family == family_inet6) {
        ostrel::endpoint6_block block{};
        if (!destination6(e, to, tolen, block)) return -2;
        return net_writeto6(e.desc, buf, len, &block, xfer);
    }
    ostrel::endpoint_block block{};
    if (!destination(e, to, tolen, block)) return -2;
    return net_writeto(e.desc, buf, len, &block, xfer);
}

}  // namespace

int32_t sendto(int16_t s, const void* buf, int32_t len, uint16_t flags, const void* to,
               int16_t tolen) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    if (e->ktype == ostrel::ktype_stream) return bsd_send(s, buf, len, flags);
    if ((e->state & ss_bound) == 0) return fail(NET_EINVAL);
    if ((e->state & ss_may_send) == 0) return fail(NET_ESHUTDOWN);
    if (len < 0) return fail(NET_EINVAL);
    uint16_t xfer = 0;
    if (!send_flags(*e, flags, "sendto", xfer)) return -1;
    if ((e->options & so_broadcast) != 0) xfer |= ostrel::xfer_broadcast;
    int32_t n = write_to(*e, buf, len, to, tolen, xfer);
    if (n == -2) return -1;  // no destination: net_errno set
    if (n == -1) {
        if (kernel_error == ostrel::kc_no_address) return fail(NET_EADDRNOTAVAIL);
        if (kernel_error == ostrel::kc_end_of_receive) return fail(NET_ESHUTDOWN);
        if (kernel_error == ostrel::kc_would_block) return fail(NET_EWOULDBLOCK);
        return fail(-1);
    }
    if (n != len) return fail(NET_EMSGSIZE);
    return n;
}

int32_t bsd_send(int16_t s, const void* buf, int32_t len, uint16_t flags) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    // Holds for datagram sockets too: without a connection they have to use sendto.
    if ((e->state & ss_connected) == 0) return fail(NET_ENOTCONN);
    if ((e->state & ss_may_send) == 0) return fail(NET_ESHUTDOWN);
    if (len < 0) return fail(NET_EINVAL);
    uint16_t xfer = 0;
    if (!send_flags(*e, flags, "send", xfer)) return -1;
    if ((e->options & so_broadcast) != 0) xfer |= ostrel::xfer_broadcast;
    int32_t n = net_write(e->desc, buf, len, xfer);
    if (n == -1) {
        switch (kernel_error) {
        case ostrel::kc_no_resources: return fail(NET_ENOBUFS);
        case ostrel::kc_end_of_receive: return fail(NET_ESHUTDOWN);
        case ostrel::kc_conn_reset: return fail(NET_ENETRESET);
        case ostrel::kc_would_block: return fail(NET_EWOULDBLOCK);
        case ostrel::kc_not_established: return fail(NET_ENOTCONN);
        default: nperror("bsd_send: net_write"); return fail(-1);
        }
    }
    // A stream may take 1000 of 1460 bytes and return 1000, leaving the rest to the caller; for a
    // datagram a short count is an error.
    if (e->ktype == ostrel::ktype_dgram && n != len) return fail(NET_EMSGSIZE);
    return n;
}

}  // namespace net
