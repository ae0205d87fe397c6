// The far end of the socket layer's loopback tests, on the host's own sockets (kept apart
// from the socket layer's names): UDP and TCP peers on 127.0.0.1 and ::1.
#pragma once
#include <cstddef>
#include <cstdint>

// True when the host can bind a datagram socket to ::1.
bool host_has_ipv6_loopback();

// A UDP socket bound to the loopback address of the family (::1 or 127.0.0.1), port 0;
// -1 when it cannot be had. Its port into port.
int host_udp(bool inet6, uint16_t& port);
// Sends to loopback:port of the socket's family.
bool host_udp_send(int fd, bool inet6, const void* data, size_t n, uint16_t port);
// Waits up to timeout_ms for one datagram: its length (the sender's port into from_port),
// or -1.
int host_udp_recv(int fd, void* buf, size_t n, uint16_t& from_port, int timeout_ms);

// A TCP socket listening on loopback, port 0: fd or -1, its port into port.
int host_listen(bool inet6, uint16_t& port);
// The next connection within timeout_ms, or -1.
int host_accept(int listener, int timeout_ms);
bool host_send_all(int fd, const void* data, size_t n);
// Up to n octets that arrive within timeout_ms: the count, 0 at end of stream, -1 else.
int host_recv(int fd, void* buf, size_t n, int timeout_ms);
// Closes fd with a reset instead of an orderly end: once octets have arrived that it
// leaves unread (within timeout_ms), which every TCP resets for.
void host_reset(int fd, int timeout_ms);
void host_close(int fd);

// A loopback port of the family on which nothing listens (one just given back).
uint16_t host_closed_port(bool inet6);

// True when the hosts file maps name to ::1.
bool hosts_file_maps_to_ipv6_loopback(const char* name);
