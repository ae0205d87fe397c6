// The socket table: one entry per open socket, indexed by its kernel descriptor.
// Private to the socket layer (net/*.cpp) and its tests.
#pragma once
#include <cstdint>
#include <cstring>

#include "net/kernel_binding.h"

namespace net {

inline constexpr int socket_slots = ostrel::descriptor_count;

// State bits.
inline constexpr uint16_t ss_open = 0x01;
inline constexpr uint16_t ss_bound = 0x02;
inline constexpr uint16_t ss_listening = 0x04;
inline constexpr uint16_t ss_connected = 0x08;
inline constexpr uint16_t ss_may_send = 0x10;
inline constexpr uint16_t ss_may_receive = 0x20;
inline constexpr uint16_t ss_connecting = 0x40;  // a stream's connection under way

// Option bits.
inline constexpr uint16_t so_noscan = 0x04;
inline constexpr uint16_t so_broadcast = 0x20;
inline constexpr uint16_t so_default = 0x40;
inline constexpr uint16_t so_linger = 0x80;

// A connection still pending on a listening socket.
struct pending_conn {
    pending_conn* next;
    int16_t desc;
};

struct socket_entry {
    int16_t marker;  // -1 at creation, not read
    int16_t desc;    // kernel descriptor = socket number
    uint16_t state;
    uint16_t options;
    uint16_t base_flags;  // combined into every transfer's flags
    int8_t family;
    uint8_t ktype;        // kernel socket type
    uint32_t local_addr;  // as bsd_bind received it, network order; never given to the kernel
    ostrel::endpoint_block block;  // local port and protocol for every family
    uint8_t remote6[16];  // family_inet6: the remote address and scope of its block
    uint32_t scope6;
    uint8_t linger;  // seconds
    int16_t pending_count;
    pending_conn* pending;
};

extern socket_entry* socket_table[socket_slots];

// The kernel block of an IPv6 socket's entry.
inline ostrel::endpoint6_block block6_of(const socket_entry& e) {
    ostrel::endpoint6_block b{};
    std::memcpy(b.remote_addr, e.remote6, sizeof b.remote_addr);
    b.scope_id = e.scope6;
    b.remote_port = e.block.remote_port;
    b.local_port = e.block.local_port;
    b.protocol = e.block.protocol;
    return b;
}

// The family field that begins every address record.
inline int16_t family_of(const void* name) {
    int16_t family = 0;
    std::memcpy(&family, name, sizeof family);
    return family;
}

// The entry of socket s when the kernel holds it; otherwise net_errno 38 and null.
socket_entry* lookup_socket(int16_t s);

// The entry in slot s without asking the kernel, or null.
socket_entry* slot_entry(int16_t s);

}  // namespace net
