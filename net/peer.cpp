// sock_only_from: a bound datagram socket that takes datagrams from one peer only.
#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/socktab_internal.h"

namespace net {

// Checks that the socket is a bound, unconnected datagram socket, then gives the kernel the peer's
// address and port, or a null block to accept datagrams from anyone.
int16_t sock_only_from(int16_t s, const sockaddr_in* peer) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    bool usable = e->ktype == ostrel::ktype_dgram && (e->state & ss_bound) != 0 &&
                  (e->state & ss_connected) == 0 &&
                  (peer == nullptr || peer->sin_family == family_inet);
    if (!usable) {
        net_errno = NET_EINVAL;
        return -1;
    }
    // A copy is changed, so the socket's own block keeps its remote fields whatever the kernel
    // answers.
    ostrel::endpoint_block block = e->block;
    if (peer != nullptr) {
        block.remote_addr = peer->sin_addr;
        block.remote_port = htons(peer->sin_port);
    }
    if (net_peer(e->desc, peer != nullptr ? &block : nullptr) != 0) {
        net_errno = -1;
        return -1;
    }
    return 0;
}

}  // namespace net
