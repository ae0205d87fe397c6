// BSD-style socket interface of the socket layer: sockets, datagram and stream I/O, host
// names and addresses, for IPv4 and IPv6. The names are the BSD ones, kept in namespace net so that they never meet
// the C library's. Never include this beside the host's <netinet/in.h> (htons is a macro
// there).
#pragma once
#include <cstdint>

#include "platform/ostrel_abi.h"

namespace net {

// Address families, socket types and protocol numbers of the interface. IPv6 has the
// 4.4BSD number.
inline constexpr int16_t family_inet = 2;
inline constexpr int16_t family_inet6 = 24;
inline constexpr int16_t sock_stream = 1;
inline constexpr int16_t sock_dgram = 2;
inline constexpr int16_t sock_raw = 3;
inline constexpr int16_t proto_tcp = 6;
inline constexpr int16_t proto_udp = 17;
// Largest payload of one UDP datagram over IPv4.
using ostrel::datagram_max;

// Caller flags of the transfer operations.
inline constexpr uint16_t msg_oob = 1;
inline constexpr uint16_t msg_peek = 2;
inline constexpr uint16_t msg_dontroute = 4;

// The layer's own error number, 4.3BSD numbering (never the C library's errno).
extern int16_t net_errno;

inline constexpr int16_t NET_EFAULT = 14;
inline constexpr int16_t NET_EINVAL = 22;
inline constexpr int16_t NET_EMFILE = 24;
inline constexpr int16_t NET_EWOULDBLOCK = 35;
inline constexpr int16_t NET_EINPROGRESS = 36;
inline constexpr int16_t NET_EALREADY = 37;
inline constexpr int16_t NET_ENOTSOCK = 38;
inline constexpr int16_t NET_EDESTADDRREQ = 39;
inline constexpr int16_t NET_EMSGSIZE = 40;
inline constexpr int16_t NET_EPROTOTYPE = 41;
inline constexpr int16_t NET_ESOCKTNOSUPPORT = 44;
inline constexpr int16_t NET_EOPNOTSUPP = 45;
inline constexpr int16_t NET_EAFNOSUPPORT = 47;
inline constexpr int16_t NET_EADDRINUSE = 48;
inline constexpr int16_t NET_EADDRNOTAVAIL = 49;
inline constexpr int16_t NET_ENETUNREACH = 51;
inline constexpr int16_t NET_ENETRESET = 52;
inline constexpr int16_t NET_ECONNRESET = 54;
inline constexpr int16_t NET_ENOBUFS = 55;
inline constexpr int16_t NET_EISCONN = 56;
inline constexpr int16_t NET_ENOTCONN = 57;
inline constexpr int16_t NET_ESHUTDOWN = 58;
inline constexpr int16_t NET_ETIMEDOUT = 60;
inline constexpr int16_t NET_ECONNREFUSED = 61;
inline constexpr int16_t NET_EHOSTUNREACH = 65;

// Socket address record, 16 bytes.
struct sockaddr_in {
    int16_t sin_family;   // 2 is the only family accepted
    uint16_t sin_port;    // network byte order
    uint32_t sin_addr;    // IPv4 address, network byte order (memory order = wire order)
    uint8_t sin_zero[8];  // neither read nor written by the layer
};
static_assert(sizeof(sockaddr_in) == 16);

// IPv6 socket address record, 28 bytes.
struct sockaddr_in6 {
    int16_t sin6_family;     // family_inet6
    uint16_t sin6_port;      // network byte order
    uint32_t sin6_flowinfo;  // neither read nor written by the layer
    uint8_t sin6_addr[16];   // network byte order
    uint32_t sin6_scope_id;  // interface index of a scoped (link-local) address, 0 for none
};
static_assert(sizeof(sockaddr_in6) == 28);

// Time limit of select.
struct timeval {
    int32_t tv_sec;
    uint32_t tv_usec;
};

// Host entry of a lookup: one address (the 4.2BSD layout).
struct hostent {
    char* h_name;
    char** h_aliases;
    int16_t h_addrtype;
    int16_t h_length;
    char* h_addr;
};

// Sockets and their I/O. Readiness sets are 32-bit masks, bit n for socket n. Transfer
// lengths are 32-bit so that a whole UDP datagram (65,507 octets) can be read.
// Address arguments are BSD's generic ones: a sockaddr_in (length 16) on a socket of
// family_inet, a sockaddr_in6 (length 28) on one of family_inet6; the record's family
// must be the socket's.
//
// socket: family_inet or family_inet6; sock_dgram (protocol 0 or proto_udp) or
// sock_stream (0 or proto_tcp); sock_raw for family_inet only (no further on this kernel).
int16_t socket(int16_t domain, int16_t type, int16_t protocol);
// bsd_bind: the port of name (0: the kernel chooses; the entry's block.local_port holds
// it), on all local addresses. A datagram socket is opened in the kernel here; a stream
// only keeps the port for its connect.
int16_t bsd_bind(int16_t s, const void* name, int16_t namelen);
// connect: a stream connects to name without waiting: 0 when connected at once, else -1
// with net_errno NET_EINPROGRESS. select for writing then reports that the attempt has
// ended, and connect again (same arguments) says how: 0 connected, -1 with NET_EALREADY
// (still under way), NET_ECONNREFUSED, NET_ETIMEDOUT, NET_ENETUNREACH, NET_EHOSTUNREACH
// or NET_ECONNRESET (the kernel's code stays in kernel_error), NET_EISCONN once connected
// before. Closing the socket gives the attempt up. A datagram socket not yet bound is
// opened with name as its peer (its sends go there, bsd_send works): 0.
int16_t connect(int16_t s, const void* name, int16_t namelen);
// sendto: one datagram to (to, tolen), or with to null and any other tolen to the
// connected peer; the whole datagram or -1 (NET_EMSGSIZE beyond datagram_max). On a
// stream it is bsd_send and the address is not looked at.
int32_t sendto(int16_t s, const void* buf, int32_t len, uint16_t flags, const void* to,
               int16_t tolen);
// bsd_send: on a connected stream the octets the kernel takes now (possibly fewer than
// len; -1 with NET_EWOULDBLOCK for none, NET_ENETRESET after a reset, NET_ESHUTDOWN after
// the peer has gone); on a connected datagram socket one datagram.
int32_t bsd_send(int16_t s, const void* buf, int32_t len, uint16_t flags);
// bsd_recvfrom: one datagram and its sender. On a family_inet socket a non-null from gets
// family, port and address (16 into *fromlen when non-null); on a family_inet6 socket from
// needs *fromlen >= 28 (else NET_EINVAL, nothing read) and gets family, port, address and
// scope (28 into *fromlen). On a stream it is bsd_recv (from untouched, *fromlen 0).
int32_t bsd_recvfrom(int16_t s, void* buf, int32_t len, uint16_t flags, void* from,
                     int16_t* fromlen);
// bsd_recv: on a connected stream what has arrived, up to len: 0 once the peer has closed
// and everything is read (end of stream), -1 with NET_EWOULDBLOCK for nothing yet or
// NET_ENETRESET after a reset.
int32_t bsd_recv(int16_t s, void* buf, int32_t len, uint16_t flags);
// select: readiness of datagram and stream sockets of both families. A stream is readable
// when data, its end or a failure is there, writable when the kernel takes octets or its
// connection attempt has ended.
int16_t select(int16_t nfds, uint32_t* readfds, uint32_t* writefds, uint32_t* exceptfds,
               const timeval* timeout);
int16_t shutdown(int16_t s, int16_t how);
int16_t sock_close(int16_t s);
int32_t sock_read(int16_t s, void* buf, int32_t len);
int32_t sock_write(int16_t s, const void* buf, int32_t len);
int16_t sock_sleep(int16_t seconds);
// From now on the bound datagram socket s takes datagrams only from peer (a sockaddr_in of
// family 2 on a family_inet socket, a sockaddr_in6 of family_inet6 with its scope on a
// family_inet6 one); a null peer: from anyone again, as after bsd_bind. Others'
// datagrams are dropped unseen, and the host keeps its route to the peer. 0, or -1 with
// net_errno (22 for a socket that is not a bound datagram socket or a peer of another
// family, -1 when the kernel refuses).
int16_t sock_only_from(int16_t s, const void* peer);

// Host names, addresses and configuration.
int16_t get_ipc();
int16_t gethostname(char* buffer, int16_t length);
int16_t getdomainname(char* buffer, int16_t length);
int16_t sethostname(const char* name);
int16_t setdomainname(const char* name);
char* get_user_name();
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(uint32_t address);
uint32_t inet_addr(const char* text);  // all ones for text that is not an address
char* inet_ntoa(uint32_t address);     // static 16-byte buffer
uint32_t inet_netof(uint32_t address);
uint32_t inet_lnaof(uint32_t address);
uint32_t inet_makeaddr(int32_t network, uint32_t host);
uint16_t htons(uint16_t value);
uint32_t htonl(uint32_t value);

// IPv6 literals. inet_pton6 reads text in the forms of RFC 4291 (eight groups of hex, one
// "::" for a run of zero groups, a dotted IPv4 tail), optionally followed by "%scope",
// the name of an interface (as "lo") or its index in decimal, which the kernel looks up.
// 1 with addr (16 octets, network order) and *scope_id set (0 without a scope); 0 when
// text is not such a literal (brackets included); -1 (net_errno NET_EADDRNOTAVAIL) for
// a literal whose scope no interface of the host has. With scope_id null the scope is
// checked but not kept. Nothing is written unless it returns 1.
int16_t inet_pton6(const char* text, uint8_t* addr, uint32_t* scope_id);
// inet_ntop6: addr as RFC 5952 text (lower case, the longest run of two or more zero
// groups as "::"), without scope, into buf of size octets (46 suffice): buf, or null when
// it does not fit.
char* inet_ntop6(const uint8_t* addr, char* buf, int16_t size);

// Host name lookup in either family through the kernel's name service, as getaddrinfo
// does it: IPv4 (A) addresses for family_inet, IPv6 (AAAA) ones for family_inet6, both for
// 0, in the resolver's order, each once, at most address_list_max. A numeric text is its
// own address. The count (1 or more) with out filled, or -1: net_errno NET_EINVAL for a
// bad argument, else -1 with the kernel's code in kernel_error (kc_host_unknown for a name
// without an address of the family, kc_timeout when the name service did not answer).
inline constexpr int16_t address_list_max = 8;
struct resolved_address {
    int16_t family;     // family_inet or family_inet6
    uint32_t addr4;     // family_inet: as sin_addr (network byte order)
    uint8_t addr6[16];  // family_inet6: as sin6_addr
    uint32_t scope_id;  // family_inet6: as sin6_scope_id
};
struct address_list {
    int16_t count;
    resolved_address entries[address_list_max];
};
int16_t lookup_address(const char* name, int16_t family, address_list* out);

}  // namespace net
