// BSD-style socket interface of the socket layer: sockets, datagram I/O, host names and
// addresses. The names are the BSD ones, kept in namespace net so that they never meet
// the C library's. Never include this beside the host's <netinet/in.h> (htons is a macro
// there).
#pragma once
#include <cstdint>

#include "platform/ostrel_abi.h"

namespace net {

// Address family, socket types and protocol numbers of the interface.
inline constexpr int16_t family_inet = 2;
inline constexpr int16_t sock_stream = 1;
inline constexpr int16_t sock_dgram = 2;
inline constexpr int16_t sock_raw = 3;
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
inline constexpr int16_t NET_ENOTSOCK = 38;
inline constexpr int16_t NET_EDESTADDRREQ = 39;
inline constexpr int16_t NET_EMSGSIZE = 40;
inline constexpr int16_t NET_EPROTOTYPE = 41;
inline constexpr int16_t NET_ESOCKTNOSUPPORT = 44;
inline constexpr int16_t NET_EOPNOTSUPP = 45;
inline constexpr int16_t NET_EAFNOSUPPORT = 47;
inline constexpr int16_t NET_EADDRINUSE = 48;
inline constexpr int16_t NET_EADDRNOTAVAIL = 49;
inline constexpr int16_t NET_ENETRESET = 52;
inline constexpr int16_t NET_ENOBUFS = 55;
inline constexpr int16_t NET_EISCONN = 56;
inline constexpr int16_t NET_ENOTCONN = 57;
inline constexpr int16_t NET_ESHUTDOWN = 58;

// Socket address record, 16 bytes.
struct sockaddr_in {
    int16_t sin_family;   // 2 is the only family accepted
    uint16_t sin_port;    // network byte order
    uint32_t sin_addr;    // IPv4 address, network byte order (memory order = wire order)
    uint8_t sin_zero[8];  // neither read nor written by the layer
};
static_assert(sizeof(sockaddr_in) == 16);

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

// Sockets and datagram I/O. Readiness sets are 32-bit masks, bit n for socket n.
// Transfer lengths are 32-bit so that a whole UDP datagram (65,507 octets) can be read.
int16_t socket(int16_t domain, int16_t type, int16_t protocol);
int16_t bsd_bind(int16_t s, const sockaddr_in* name, int16_t namelen);
int32_t sendto(int16_t s, const void* buf, int32_t len, uint16_t flags, const sockaddr_in* to,
               int16_t tolen);
int32_t bsd_send(int16_t s, const void* buf, int32_t len, uint16_t flags);
int32_t bsd_recvfrom(int16_t s, void* buf, int32_t len, uint16_t flags, sockaddr_in* from,
                     int16_t* fromlen);
int32_t bsd_recv(int16_t s, void* buf, int32_t len, uint16_t flags);
int16_t select(int16_t nfds, uint32_t* readfds, uint32_t* writefds, uint32_t* exceptfds,
               const timeval* timeout);
int16_t shutdown(int16_t s, int16_t how);
int16_t sock_close(int16_t s);
int32_t sock_read(int16_t s, void* buf, int32_t len);
int32_t sock_write(int16_t s, const void* buf, int32_t len);
int16_t sock_sleep(int16_t seconds);
// From now on the bound datagram socket s takes datagrams only from peer (a sockaddr_in of
// family 2); a null peer: from anyone again, as after bsd_bind. Others' datagrams are
// dropped unseen, and the host keeps its route to the peer. 0, or -1 with net_errno (22
// for a socket that is not a bound datagram socket, -1 when the kernel refuses).
int16_t sock_only_from(int16_t s, const sockaddr_in* peer);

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

}  // namespace net
