// The kernel's blocks as the host's socket addresses, and back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/ostrel_internal.h"

namespace platform {

namespace {

bool all_zero(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

}  // namespace

host_end remote_end(const ostrel::endpoint_block& block) {
    host_end end{};
    if (block.remote_addr == 0 && block.remote_port == 0) return end;
    auto* sa = reinterpret_cast<sockaddr_in*>(&end.sa);
    sa->sin_family = AF_INET;
    sa->sin_port = htons(block.remote_port);
    sa->sin_addr.s_addr = block.remote_addr;
    end.len = sizeof(sockaddr_in);
    return end;
}

host_end remote_end(const ostrel::endpoint6_block& block) {
    host_end end{};
    if (all_zero(block.remote_addr, sizeof block.remote_addr) && block.remote_port == 0) return end;
    auto* sa = reinterpret_cast<sockaddr_in6*>(&end.sa);
    sa->sin6_family = AF_INET6;
    sa->sin6_port = htons(block.remote_port);
    std::memcpy(&sa->sin6_addr, block.remote_addr, sizeof block.remote_addr);
    sa->sin6_scope_id = block.scope_id;
    end.len = sizeof(sockaddr_in6);
    return end;
}

bool same_end(const host_end& a, const host_end& b) {
    if (a.len != b.len || a.sa.ss_family != b.sa.ss_family) return false;
    if (a.sa.ss_family == AF_INET) {
        const auto* x = reinterpret_cast<const sockaddr_in*>(&a.sa);
        const auto* y = reinterpret_cast<const sockaddr_in*>(&b.sa);
        return x->sin_addr.s_addr == y->sin_addr.s_addr && x->sin_port == y->sin_port;
    }
    if (a.sa.ss_family != AF_INET6) return false;
    const auto* x = reinterpret_cast<const sockaddr_in6*>(&a.sa);
    const auto* y = reinterpret_cast<const sockaddr_in6*>(&b.sa);
    return std::memcmp(&x->sin6_addr, &y->sin6_addr, sizeof x->sin6_addr) == 0 &&
           x->sin6_port == y->sin6_port && x->sin6_scope_id == y->sin6_scope_id;
}

bool read_source(const sockaddr_storage& from, socklen_t len, bool inet6, source_end& out) {
    out = source_end{};
    if (!inet6) {
        if (len < sizeof(sockaddr_in) || from.ss_family != AF_INET) return false;
        const auto* sa = reinterpret_cast<const sockaddr_in*>(&from);
        std::memcpy(out.addr, &sa->sin_addr.s_addr, 4);
        out.port = ntohs(sa->sin_port);
        return true;
    }
    if (len < sizeof(sockaddr_in6) || from.ss_family != AF_INET6) return false;
    const auto* sa = reinterpret_cast<const sockaddr_in6*>(&from);
    std::memcpy(out.addr, &sa->sin6_addr, sizeof out.addr);
    out.scope = sa->sin6_scope_id;
    out.port = ntohs(sa->sin6_port);
    return true;
}

int bind_any(int fd, int family, uint16_t& port) {
    sockaddr_storage local{};
    socklen_t len = 0;
    if (family == AF_INET6) {
        int only = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        auto* sa = reinterpret_cast<sockaddr_in6*>(&local);
        sa->sin6_family = AF_INET6;
        sa->sin6_port = htons(port);
        sa->sin6_addr = in6addr_any;
        len = sizeof *sa;
    } else {
        auto* sa = reinterpret_cast<sockaddr_in*>(&local);
        sa->sin_family = AF_INET;
        sa->sin_port = htons(port);
        sa->sin_addr.s_addr = htonl(INADDR_ANY);
        len = sizeof *sa;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), len) != 0) return errno;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
        port = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    }
    return 0;
}

}  // namespace platform
