// Creating, binding, shutting down and closing sockets.
#include <cstring>
#include <new>

#include "net/nperror.h"
#include "net/socket.h"
#include "net/socktab_internal.h"
#include "net/test_reset.h"
#include "platform/dos.h"

namespace net {

// Keeps a table from socket numbers to heap entries; socket uses the kernel's descriptor as the
// number. bsd_bind records the local port and grants sending and receiving, shutdown withdraws
// them, and sock_close releases the descriptor, frees the entry and empties the slot.
// lookup_socket also asks the kernel about the descriptor, while slot_entry reads only the table.
// fail stores the reason in net_errno, which success leaves unchanged.
int16_t net_errno = 0;
// Owns its entries: socket allocates them, sock_close and reset_socket_table delete them. Static
// storage starts out null, so lookups work before the first socket call.
socket_entry* socket_table[socket_slots];

namespace {

bool table_ready = false;

int16_t fail(int16_t err) {
    net_errno = err;
    return -1;
}

// Kernel type and default protocol of a socket type; false for an unknown type.
bool kernel_type(int16_t type, uint8_t& ktype, int16_t& proto) {
    switch (type) {
    case sock_stream:
        ktype = ostrel::ktype_stream;
        proto = 6;
        return true;
    case sock_dgram:
        ktype = ostrel::ktype_dgram;
        proto = proto_udp;
        return true;
    case sock_raw:
        ktype = ostrel::ktype_raw;
        proto = 255;
        return true;
    default: return false;
    }
}

bool port_in_use(int16_t s, const socket_entry& e, uint16_t port) {
    for (int i = 0; i < socket_slots; ++i) {
        const socket_entry* other = socket_table[i];
        if (i == s || other == nullptr) continue;
        if (other->block.local_port == port && other->ktype == e.ktype &&
            other->family == e.family) {
            return true;
        }
    }
    return false;
}

int16_t connect_failed() {
    switch (kernel_error) {
    case ostrel::kc_addr_in_use: return fail(NET_EADDRINUSE);
    case ostrel::kc_no_resources: return fail(NET_ENOBUFS);
    case ostrel::kc_not_descriptor: return fail(NET_ENOTCONN);
    case ostrel::kc_no_bound_address: return fail(NET_EDESTADDRREQ);
    default: nperror("bsd_bind: net_connect"); return fail(-1);
    }
}

}  // namespace

socket_entry* slot_entry(int16_t s) {
    if (s < 0 || s >= socket_slots) return nullptr;
    return socket_table[s];
}

socket_entry* lookup_socket(int16_t s) {
    socket_entry* e = slot_entry(s);
    // The null test comes first, so the kernel is asked only about descriptors from the table. An
    // entry whose descriptor the kernel rejects stays in the table until sock_close.
    if (e == nullptr || net_checkdesc(e->desc) != 0) {
        net_errno = NET_ENOTSOCK;
        return nullptr;
    }
    return e;
}

int16_t socket(int16_t domain, int16_t type, int16_t protocol) {
    if (!table_ready) {
        for (socket_entry*& slot : socket_table) slot = nullptr;
        table_ready = true;
    }
    if (domain != family_inet && domain != family_inet6) return fail(NET_EAFNOSUPPORT);
    uint8_t ktype = 0;
    int16_t proto = 0;
    if (!kernel_type(type, ktype, proto)) return fail(NET_ESOCKTNOSUPPORT);
    if (domain == family_inet6 && type == sock_raw) return fail(NET_ESOCKTNOSUPPORT);
    if (protocol != 0 && protocol != proto) return fail(NET_EPROTOTYPE);
    int16_t d = net_getdesc();
    if (d == -1) return fail(NET_EMFILE);
    if (d < 0 || d >= socket_slots) {
        net_release(d);  // a number the table cannot hold
        return fail(NET_EMFILE);
    }
    if (socket_table[d] != nullptr) sock_fatalf("socket: descriptor %d already taken!\n", d);
    auto* e = new (std::nothrow) socket_entry{};
    if (e == nullptr) return fail(NET_ENOBUFS);
    e->marker = -1;
    e->desc = d;
    e->state = ss_open;
    e->options = so_default;
    e->family = static_cast<int8_t>(domain);
    e->ktype = ktype;
    e->block.protocol = static_cast<uint8_t>(proto);
    socket_table[d] = e;
    return d;
}

int16_t bsd_bind(int16_t s, const void* name, int16_t namelen) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    if (name == nullptr) return fail(NET_EFAULT);
    if (static_cast<int16_t>(e->family) != family_of(name)) return fail(NET_EAFNOSUPPORT);
    bool inet6 = e->family == family_inet6;
    if ((e->state & ss_bound) != 0 || namelen != (inet6 ? 28 : 16)) return fail(NET_EINVAL);
    uint16_t port = inet6 ? htons(static_cast<const sockaddr_in6*>(name)->sin6_port)
                          : htons(static_cast<const sockaddr_in*>(name)->sin_port);
    if ((e->options & so_noscan) == 0 && port_in_use(s, *e, port)) return fail(NET_EADDRINUSE);
    e->block.remote_addr = 0;
    e->block.remote_port = 0;
    e->block.local_port = port;
    if (!inet6) e->local_addr = static_cast<const sockaddr_in*>(name)->sin_addr;
    if (e->ktype == ostrel::ktype_dgram && !inet6 &&
        net_connect(e->desc, ostrel::ktype_dgram, &e->block) == -1) {
        return connect_failed();
    }
    if (e->ktype == ostrel::ktype_dgram && inet6) {
        std::memset(e->remote6, 0, sizeof e->remote6);
        e->scope6 = 0;
        ostrel::endpoint6_block block = block6_of(*e);
        if (net_connect6(e->desc, ostrel::ktype_dgram, &block) == -1) return connect_failed();
        e->block.local_port = block.local_port;
    }
    e->state |= ss_bound | ss_may_send | ss_may_receive;
    return 0;
}

int16_t shutdown(int16_t s, int16_t how) {
    socket_entry* e = lookup_socket(s);
    if (e == nullptr) return -1;
    if (how < 0 || how > 2) return fail(NET_EINVAL);
    // how 0 ends receiving, 1 sending and 2 both. Receiving is ended by the flag alone, while a
    // connected stream that stops sending also tells the kernel through net_eof.
    if (how != 1) e->state &= static_cast<uint16_t>(~ss_may_receive);
    if (how == 0) return 0;
    if (e->ktype == ostrel::ktype_stream && (e->state & ss_connected) != 0) net_eof(e->desc);
    e->state &= static_cast<uint16_t>(~ss_may_send);
    return 0;
}

int16_t sock_close(int16_t s) {
    // Uses slot_entry, so an entry is freed even when the kernel no longer knows its descriptor. A
    // number without an entry is closed as a DOS handle.
    socket_entry* e = slot_entry(s);
    if (e == nullptr) return static_cast<int16_t>(platform::dos_close(s));
    if ((e->options & so_linger) != 0 && (e->state & (ss_listening | ss_connected)) != 0) {
        // A linger time of 0 aborts the connection; otherwise seconds are passed on as
        // milliseconds, 5 as 5000. Either must happen before net_release gives the descriptor up.
        if (e->linger == 0) {
            net_abort(e->desc);
        } else {
            net_setopt(e->desc, ostrel::opt_linger_sel1, ostrel::opt_linger_sel2,
                       static_cast<uint32_t>(e->linger) * 1000u, ostrel::opt_linger_size);
        }
    }
    e->state = 0;
    net_release(e->desc);
    while (pending_conn* p = e->pending) {
        // A pending connection may hold its descriptor negated; -7 is aborted as 7.
        net_abort(static_cast<int16_t>(p->desc < 0 ? -p->desc : p->desc));
        e->pending = p->next;
        delete p;
    }
    delete e;
    socket_table[s] = nullptr;
    return 0;
}

// Frees memory only: unlike sock_close it makes no kernel call, so descriptors are not released.
void reset_socket_table() {
    for (socket_entry*& e : socket_table) {
        if (e == nullptr) continue;
        while (pending_conn* p = e->pending) {
            e->pending = p->next;
            delete p;
        }
        delete e;
        e = nullptr;
    }
    table_ready = false;
    net_errno = 0;
}

}  // namespace net
