// sock_read and sock_write: sockets by number, anything else as a file handle.
#include "net/socket.h"
#include "net/socktab_internal.h"
#include "platform/dos.h"

namespace net {

namespace {

// A miss only means that s is a file handle, so lookup_socket, which would set net_errno to 38, is
// not used.
socket_entry* held_socket(int16_t s) {
    socket_entry* e = slot_entry(s);
    if (e == nullptr || net_checkdesc(e->desc) != 0) return nullptr;
    return e;
}

}  // namespace

int32_t sock_read(int16_t s, void* buf, int32_t len) {
    // A number that is both socket and file handle goes to the socket.
    if (held_socket(s) == nullptr) return platform::dos_read(s, buf, len);
    return bsd_recv(s, buf, len, 0);
}

int32_t sock_write(int16_t s, const void* buf, int32_t len) {
    socket_entry* e = held_socket(s);
    if (e == nullptr) return platform::dos_write(s, buf, len);
    // A stream socket passes flags 0 even while its remote_addr is 0.
    bool unaddressed = e->ktype != ostrel::ktype_stream && e->block.remote_addr == 0;
    return bsd_send(s, buf, len, unaddressed ? 0x80 : 0);
}

}  // namespace net
