// sock_only_from: a bound datagram socket that takes datagrams from one peer only.
#include <cstring>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/socktab_internal.h"

namespace net {

namespace {

int16_t only_from6(const socket_entry& e, const sockaddr_in6* peer) {
    ostrel::endpoint6_block block = block6_of(e);
    if (peer != nullptr) {
        std::memcpy(block.remote_addr, peer->sin6_addr, sizeof block.remote_addr);
        block.scope_id = peer->sin6_scope_id;
        block.remote_port = htons(peer->sin6_port);
    }
    return net_peer6(e.desc, peer != nullptr ? &block : nullptr);
}

int16_t only_from4(const socket_entry& e, const sockaddr_in* peer) {
    ostrel::endpoint_block block = e.block;
    if (peer != nullptr) {
        block.remote_addr = peer->sin_addr;
        block.remote_port = htons(peer->sin_port);
    }
    return net_peer(e.desc, peer != nullptr ? &block : nullptr);
}

}  // namespace

int16_t sock_only_from(int16_t s, const void* peer) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    bool usable = e->ktype == ostrel::ktype_dgram && (e->state & ss_bound) != 0 &&
                  (e->state & ss_connected) == 0 &&
                  (peer == nullptr || family_of(peer) == static_cast<int16_t>(e->family));
    if (!usable) {
        net_errno = NET_EINVAL;
        return -1;
    }
    int16_t rc = e->family == family_inet6 ? only_from6(*e, static_cast<const sockaddr_in6*>(peer))
                                           : only_from4(*e, static_cast<const sockaddr_in*>(peer));
    if (rc != 0) {
        net_errno = -1;
        return -1;
    }
    return 0;
}

}  // namespace net
