// POSIX side of the socket layer's loopback tests.
#include "host_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

socklen_t loopback(bool inet6, uint16_t port, sockaddr_storage& sa) {
    sa = sockaddr_storage{};
    if (inet6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&sa);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        a->sin6_addr = in6addr_loopback;
        return sizeof *a;
    }
    auto* a = reinterpret_cast<sockaddr_in*>(&sa);
    a->sin_family = AF_INET;
    a->sin_port = htons(port);
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sizeof *a;
}

uint16_t port_of(int fd) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    if (sa.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&sa)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&sa)->sin_port);
}

int bound(bool inet6, int type, uint16_t& port) {
    int fd = ::socket(inet6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_storage sa{};
    socklen_t len = loopback(inet6, 0, sa);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), len) != 0) {
        ::close(fd);
        return -1;
    }
    port = port_of(fd);
    return fd;
}

bool readable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) > 0;
}

}  // namespace

bool host_has_ipv6_loopback() {
    uint16_t port = 0;
    int fd = bound(true, SOCK_DGRAM, port);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int host_udp(bool inet6, uint16_t& port) {
    return bound(inet6, SOCK_DGRAM, port);
}

bool host_udp_send(int fd, bool inet6, const void* data, size_t n, uint16_t port) {
    sockaddr_storage sa{};
    socklen_t len = loopback(inet6, port, sa);
    return ::sendto(fd, data, n, 0, reinterpret_cast<sockaddr*>(&sa), len) ==
           static_cast<ssize_t>(n);
}

int host_udp_recv(int fd, void* buf, size_t n, uint16_t& from_port, int timeout_ms) {
    if (!readable(fd, timeout_ms)) return -1;
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    ssize_t got = ::recvfrom(fd, buf, n, 0, reinterpret_cast<sockaddr*>(&sa), &len);
    if (got < 0) return -1;
    from_port = sa.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&sa)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&sa)->sin_port);
    return static_cast<int>(got);
}

int host_listen(bool inet6, uint16_t& port) {
    int fd = bound(inet6, SOCK_STREAM, port);
    if (fd >= 0 && ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int host_accept(int listener, int timeout_ms) {
    if (!readable(listener, timeout_ms)) return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

bool host_send_all(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

int host_recv(int fd, void* buf, size_t n, int timeout_ms) {
    if (!readable(fd, timeout_ms)) return -1;
    return static_cast<int>(::recv(fd, buf, n, 0));
}

void host_reset(int fd, int timeout_ms) {
    readable(fd, timeout_ms);
    linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

void host_close(int fd) {
    if (fd >= 0) ::close(fd);
}

uint16_t host_closed_port(bool inet6) {
    uint16_t port = 0;
    int fd = bound(inet6, SOCK_STREAM, port);
    if (fd >= 0) ::close(fd);
    return port;
}

bool hosts_file_maps_to_ipv6_loopback(const char* name) {
    std::ifstream hosts("/etc/hosts");
    std::string line;
    while (std::getline(hosts, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string addr, word;
        if (!(words >> addr) || addr != "::1") continue;
        while (words >> word) {
            if (word == name) return true;
        }
    }
    return false;
}
