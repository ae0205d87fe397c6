// The host kernel's descriptor table and operations, shared by its source files: private
// to platform/ostrel_*.cpp and its tests.
#pragma once
#include <sys/socket.h>

#include <bit>
#include <cerrno>
#include <cstdint>

#include "platform/ostrel.h"
#include "platform/resolver_internal.h"

namespace platform {

// Fields of the configuration record (ostrel_config.cpp), as bits of
// ostrel_config_filled: those filled from the host so far.
inline constexpr unsigned config_field_host = 1;
inline constexpr unsigned config_field_domain = 2;
inline constexpr unsigned config_field_user = 4;
unsigned ostrel_config_filled();

// The resolver's answer for the local host's name: from the hosts file where the name
// service reads that first, as the record's domain fill takes it.
void local_name_answer(const char* host, answer& out);

// A remote end as the host's socket calls take it; len 0 for none.
struct host_end {
    sockaddr_storage sa;
    socklen_t len;
};

// The remote end that a block names: an endpoint_block, or an endpoint6_block for an
// IPv6 descriptor. len 0 when the block's remote address and port are both zero.
host_end remote_end(const ostrel::endpoint_block& block);
host_end remote_end(const ostrel::endpoint6_block& block);

// True when a and b are the same address, port (and scope).
bool same_end(const host_end& a, const host_end& b);

// A datagram's sender as the caller's block receives it: an IPv4 address in the first 4
// octets of addr (network order), an IPv6 one with its scope.
struct source_end {
    uint8_t addr[16];
    uint32_t scope;
    uint16_t port;  // host order
};

// The sender that the host gave (from, len) for a socket of the family: false when it
// gave none of that family.
bool read_source(const sockaddr_storage& from, socklen_t len, bool inet6, source_end& out);

// Binds the host socket fd of the family (AF_INET or AF_INET6) to port on all local
// addresses and puts the port the host chose into port. An IPv6 socket carries IPv6 only.
// 0, or the errno of the failure.
int bind_any(int fd, int family, uint16_t& port);

// A free entry as it is value-initialized; op_getdesc holds one by setting held.
struct kernel_desc {
    bool held = false;
    int fd = -1;             // host socket, -1 until net_connect ties the end point
    int32_t ktype = 0;       // kernel socket type given to net_connect
    bool has_peer = false;   // connected to the remote address of its block
    bool broadcast = false;  // SO_BROADCAST currently on
    uint32_t linger_ms = 0;
    int32_t recv_limit_ms = 0;    // SO_RCVTIMEO of the host socket, 0 for none
    bool recv_timed_out = false;  // the host wait's last read ended by that limit
    bool filtered = false;        // the host socket is connected to the peer below (fn_peer)
    host_end peer{};              // the filter's peer
    bool inet6 = false;           // an IPv6 end point: its blocks are endpoint6_block
    bool connecting = false;      // a stream whose connection is being made
    bool blocking = false;        // a connected stream made blocking for the host wait's read
    int conn_err = 0;  // a stream's failure (connection, or reset a probe met), 0 for none
};

// Errors that a connected host socket reports for an ICMP message about an earlier
// datagram. A filtered descriptor never shows them: an unconnected socket, which the
// kernel's interface describes, does not see them either, and a wait goes on to its end.
inline bool icmp_reported(int err) {
    return err == ECONNREFUSED || err == EHOSTUNREACH || err == ENETUNREACH || err == EHOSTDOWN ||
           err == ENONET || err == EPROTO || err == ENOPROTOOPT || err == EOPNOTSUPP;
}

extern kernel_desc kernel_table[ostrel::descriptor_count];

// Descriptor bits: those with a host socket, the datagram ones among them, and those whose
// last send found the host's send buffer full (cleared by a send that goes through and by
// a host look that finds the socket writable).
struct desc_masks {
    uint32_t with_socket;
    uint32_t dgram;
    uint32_t send_blocked;
};
extern desc_masks kernel_masks;

inline uint32_t desc_bit(const kernel_desc& d) {
    return 1u << (&d - kernel_table);
}

// Visits the descriptor number of every bit set in mask, lowest first.
template <typename F>
void for_each_desc(uint32_t mask, F visit) {
    for (; mask != 0; mask &= mask - 1) visit(std::countr_zero(mask));
}

// A datagram that the host wait has already read for a descriptor, or the error that the
// read met: the next net_read delivers it before anything the host socket holds. One at a
// time: the wait reads ahead only for a single descriptor. For a stream: the octets the
// read took (len 0 for the peer's end), delivered in order over the reads that follow.
struct kept_datagram {
    int desc;  // -1 when nothing is kept
    int err;   // the read's errno, 0 for a datagram
    int32_t len;
    source_end from;  // zero when the host named no sender
    int32_t taken;    // a stream's octets delivered already
};
extern kept_datagram kept;
extern uint8_t kept_bytes[ostrel::datagram_max];

// Descriptors among mask with a kept datagram (or error).
inline uint32_t kept_among(uint32_t mask) {
    return kept.desc >= 0 ? mask & (1u << kept.desc) : 0;
}

// Drops the kept datagram of d, if any.
inline void drop_kept(const kernel_desc& d) {
    if (kept.desc == &d - kernel_table) kept.desc = -1;
}

// Makes the next fed datagram (ostrel_feed.h), if any, the kept one of the first IPv4
// datagram descriptor among mask, unless a datagram is kept already.
void take_fed(uint32_t mask);
// True while datagrams sent go nowhere (ostrel_swallow_sends).
bool sends_swallowed();
void reset_fed();

// A transfer happened: what the last host wait saw may be out of date now.
void forget_wait();

// The entry for regs.bx when the program holds it; otherwise fails regs with code 4.
kernel_desc* held_desc(int_regs& regs);

void op_getdesc(int_regs& regs);
void op_connect(int_regs& regs, kernel_desc& d);
void op_connect6(int_regs& regs, kernel_desc& d);
void op_release(kernel_desc& d);
void op_releaseall();
void op_eof(int_regs& regs, kernel_desc& d);
void op_abort(kernel_desc& d);
void op_setopt(int_regs& regs, kernel_desc& d);
void op_peer(int_regs& regs, kernel_desc& d);
void op_write(int_regs& regs, kernel_desc& d);
void op_writeto(int_regs& regs, kernel_desc& d);
void op_read(int_regs& regs, kernel_desc& d);
void op_poll(int_regs& regs);
void op_wait(int_regs& regs);
void op_nametoaddr(int_regs& regs);
void op_addrtoname(int_regs& regs);
void op_lookup(int_regs& regs);
void op_scope(int_regs& regs);

// Streams (ostrel_stream.cpp): block is the endpoint_block or endpoint6_block of
// fn_connect or fn_connect6 on a stream descriptor, opened (d.fd < 0) or asked about.
void stream_connect(int_regs& regs, kernel_desc& d, bool inet6, ostrel::endpoint_block* block4,
                    ostrel::endpoint6_block* block6);
void stream_read(int_regs& regs, kernel_desc& d);
// A kept stream's end or failure, which a read meets at once.
inline bool kept_stream_end() {
    return kept.desc >= 0 && kernel_table[kept.desc].ktype == ostrel::ktype_stream &&
           (kept.err != 0 || kept.len == 0);
}
void stream_write(int_regs& regs, kernel_desc& d);

}  // namespace platform
