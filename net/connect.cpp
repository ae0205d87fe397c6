// connect: a stream's connection, made without waiting; a datagram socket's fixed peer.
#include <cstring>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/socktab_internal.h"

namespace net {

namespace {

int16_t fail(int16_t err) {
    net_errno = err;
    return -1;
}

int16_t connect_error() {
    switch (kernel_error) {
    case ostrel::kc_no_listener: return fail(NET_ECONNREFUSED);
    case ostrel::kc_timeout: return fail(NET_ETIMEDOUT);
    case ostrel::kc_net_unreachable: return fail(NET_ENETUNREACH);
    case ostrel::kc_host_unreachable: return fail(NET_EHOSTUNREACH);
    case ostrel::kc_conn_reset: return fail(NET_ECONNRESET);
    case ostrel::kc_addr_in_use: return fail(NET_EADDRINUSE);
    case ostrel::kc_no_address: return fail(NET_EADDRNOTAVAIL);
    case ostrel::kc_no_resources: return fail(NET_ENOBUFS);
    default: return fail(-1);
    }
}

// The remote end of name into the entry's block.
void take_remote(socket_entry& e, const void* name) {
    if (e.family == family_inet6) {
        const auto* in6 = static_cast<const sockaddr_in6*>(name);
        std::memcpy(e.remote6, in6->sin6_addr, sizeof e.remote6);
        e.scope6 = in6->sin6_scope_id;
        e.block.remote_addr = 0;
        e.block.remote_port = htons(in6->sin6_port);
    } else {
        const auto* in = static_cast<const sockaddr_in*>(name);
        e.block.remote_addr = in->sin_addr;
        e.block.remote_port = htons(in->sin_port);
    }
}

// The kernel's fn_connect(6) with the entry's block: its result, the chosen local port
// kept in the entry.
int16_t kernel_connect(socket_entry& e) {
    if (e.family != family_inet6) return net_connect(e.desc, e.ktype, &e.block);
    ostrel::endpoint6_block block = block6_of(e);
    int16_t rc = net_connect6(e.desc, e.ktype, &block);
    if (rc != -1) e.block.local_port = block.local_port;
    return rc;
}

void now_connected(socket_entry& e) {
    e.state &= static_cast<uint16_t>(~ss_connecting);
    e.state |= ss_bound | ss_connected | ss_may_send | ss_may_receive;
}

}  // namespace

int16_t connect(int16_t s, const void* name, int16_t namelen) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    if (name == nullptr) return fail(NET_EFAULT);
    if (static_cast<int16_t>(e->family) != family_of(name)) return fail(NET_EAFNOSUPPORT);
    if (namelen != (e->family == family_inet6 ? 28 : 16)) return fail(NET_EINVAL);
    if ((e->state & ss_connected) != 0) return fail(NET_EISCONN);
    if (e->ktype == ostrel::ktype_dgram) {
        // The kernel ties a datagram end point once: at the bind, or here with its peer.
        if ((e->state & ss_bound) != 0) return fail(NET_EISCONN);
    } else if (e->ktype != ostrel::ktype_stream) {
        return fail(NET_EOPNOTSUPP);
    }
    if ((e->state & ss_connecting) == 0) take_remote(*e, name);
    int16_t rc = kernel_connect(*e);
    if (rc == -1) {
        e->state &= static_cast<uint16_t>(~ss_connecting);
        return connect_error();
    }
    if (rc == ostrel::conn_underway) {
        bool asked_before = (e->state & ss_connecting) != 0;
        e->state |= ss_connecting;
        return fail(asked_before ? NET_EALREADY : NET_EINPROGRESS);
    }
    now_connected(*e);
    return 0;
}

}  // namespace net
