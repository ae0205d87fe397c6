// POSIX side of the transport tests: the scripted peer's sockets and the clocks.
#include "peer.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

sockaddr_in to_sockaddr(const peer_addr& a) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(a.port);
    // The address must be in dotted form; for other text inet_pton stores nothing and the field
    // stays 0.0.0.0.
    inet_pton(AF_INET, a.ip.c_str(), &sa.sin_addr);
    return sa;
}

peer_addr from_sockaddr(const sockaddr_in& sa) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
    return peer_addr{text, ntohs(sa.sin_port)};
}

}  // namespace

int peer_open(const std::string& ip, uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    int on = 1;
    // Has to be set before bind, which is the call it affects.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = to_sockaddr(peer_addr{ip, port});
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        // The descriptor is closed first, so a failed open leaves nothing for the caller to close.
        return -1;
    }
    return fd;
}

int peer_recv(int fd, bytes* data, peer_addr* from, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    // A time-out gives 0 and an error, such as an interrupting signal, gives -1; callers see -1
    // for both.
    if (::poll(&p, 1, timeout_ms) <= 0) return -1;
    // No UDP datagram over IPv4 is larger than this, so none is cut short. An empty one returns 0,
    // which differs from the -1 of a failure.
    data->assign(65536, 0);
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ssize_t n =
        ::recvfrom(fd, data->data(), data->size(), 0, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) return -1;
    data->resize(static_cast<size_t>(n));
    if (from != nullptr) *from = from_sockaddr(sa);
    return static_cast<int>(n);
}

bool peer_send(int fd, const bytes& data, const peer_addr& to) {
    sockaddr_in sa = to_sockaddr(to);
    ssize_t n =
        ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    return n == static_cast<ssize_t>(data.size());
}

void peer_close(int fd) {
    if (fd >= 0) ::close(fd);
}

peer_addr peer_local(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return from_sockaddr(sa);
}

double peer_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto secs = [](const ::timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return secs(u.ru_utime) + secs(u.ru_stime);
}

double peer_wall_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void peer_sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void peer_alarm(int ms, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = ms > 0 ? handler : SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    itimerval t{};
    t.it_value.tv_sec = ms / 1000;
    // The microseconds must stay below a million, hence the split: 300 ms gives 0 s and 300000 us.
    // The interval stays zero, so the timer fires once.
    t.it_value.tv_usec = (ms % 1000) * 1000;
    // Disarming comes before the default action is restored, and arming comes after the handler is
    // set. In the other order a signal in between could meet the default action of SIGALRM, which
    // ends the process.
    if (ms <= 0) setitimer(ITIMER_REAL, &t, nullptr);
    sigaction(SIGALRM, &sa, nullptr);
    if (ms > 0) setitimer(ITIMER_REAL, &t, nullptr);
}
