// Scripted UDP peer for the transport tests: plain POSIX datagram sockets on loopback,
// kept apart from the socket layer's names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

struct peer_addr {
    std::string ip;  // dotted form
    uint16_t port;   // host order
};

// A UDP socket bound to ip:port; -1 when it cannot be had.
int peer_open(const std::string& ip, uint16_t port);
// Waits up to timeout_ms for one datagram; its length, or -1 on time-out or error.
int peer_recv(int fd, bytes* data, peer_addr* from, int timeout_ms);
bool peer_send(int fd, const bytes& data, const peer_addr& to);
void peer_close(int fd);
// Address and port a socket is bound to.
peer_addr peer_local(int fd);

// CPU seconds (user and system) this process has used so far.
double peer_cpu_seconds();
// Monotonic seconds, for coarse bounds only.
double peer_wall_seconds();
// Runs handler on SIGALRM (not restarting calls) after ms milliseconds; 0 disarms and
// restores the default action.
void peer_alarm(int ms, void (*handler)(int));
// Sleeps the calling thread.
void peer_sleep_ms(int ms);
