// Readiness of held descriptors: an immediate look (net_poll) and the host wait. Readiness
// to send is known from the sends themselves: a datagram socket takes a datagram at once
// unless the host's send buffer is full, and only then is the host asked about it. A wait
// for one datagram socket or connected stream to read from is the read itself: a blocking
// host read, whose datagram or octets are kept for the net_read that follows
// (ostrel_io.cpp, ostrel_stream.cpp), so that a reply costs one host call instead of a
// poll and a read. The poll that looks at a stream also tells whether its peer has ended.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/ostrel_internal.h"

namespace platform {

namespace {

// Readiness as descriptor bits.
struct ready_bits {
    uint32_t read;
    uint32_t write;
};

// What the last host wait saw, for the kernel's poll that comes right after it (select
// polls again after every wait): asked bits were looked at, ready bits were found ready,
// ended bits are streams it found ended or failed.
struct wait_view {
    bool valid;
    ready_bits asked;
    ready_bits ready;
    uint32_t ended;
};
wait_view last_wait;

// Held descriptors with a host socket among mask.
uint32_t with_socket(uint32_t mask) {
    return mask & kernel_masks.with_socket;
}

// Datagram sockets among mask that take a datagram now without asking the host.
uint32_t free_senders(uint32_t mask) {
    return mask & kernel_masks.dgram & ~kernel_masks.send_blocked;
}

// Takes a filtered socket's pending error; true when it was an ICMP report.
bool drop_icmp_report(int i) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(kernel_table[i].fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return false;
    return err == 0 || icmp_reported(err);
}

// One host poll of the descriptors in the masks (all with a host socket) for ms
// milliseconds (-1 without limit); what it finds ready goes into found, the streams whose
// peer has ended or which failed into ended. Returns what poll returned.
int host_look(ready_bits want, int ms, ready_bits& found, uint32_t& ended) {
    const uint32_t streams = kernel_masks.with_socket & ~kernel_masks.dgram;
    pollfd fds[ostrel::descriptor_count];
    int descs[ostrel::descriptor_count];
    int count = 0;
    for_each_desc(want.read | want.write, [&](int i) {
        uint32_t bit = 1u << i;
        short events = 0;
        if (want.read & bit) events |= POLLIN;
        if (want.write & bit) events |= POLLOUT;
        if (streams & bit) events |= POLLRDHUP;  // an end is told by the same poll
        fds[count] = pollfd{kernel_table[i].fd, events, 0};
        descs[count++] = i;
    });
    int rc = ::poll(fds, static_cast<nfds_t>(count), ms);
    for (int k = 0; rc > 0 && k < count; ++k) {
        uint32_t bit = 1u << descs[k];
        // A pending error or hang-up makes a read or a write return at once, so it counts
        // for both (and a host wait woken by it always finds a ready bit); on a filtered
        // socket an error is an ICMP report, dropped here.
        bool failed = (fds[k].revents & (POLLERR | POLLHUP)) != 0;
        if ((streams & bit) && (failed || (fds[k].revents & POLLRDHUP))) ended |= bit;
        if (failed && kernel_table[descs[k]].filtered && drop_icmp_report(descs[k])) {
            failed = false;
        }
        if (failed || (fds[k].revents & POLLIN)) found.read |= bit;
        if (failed || (fds[k].revents & POLLOUT)) {
            found.write |= bit;
            kernel_masks.send_blocked &= ~bit;
        }
    }
    return rc;
}

uint32_t upto_mask(int32_t highest) {
    if (highest < 0) return 0;
    if (highest >= ostrel::descriptor_count - 1) return 0xFFFFFFFFu;
    return (1u << (highest + 1)) - 1;
}

// The host socket's receive time limit for a wait of ms milliseconds: one that ends the
// read no later than ms from now. It is changed only when it does not, or when it is far
// shorter (a read that times out early only makes select wait once more). After a read
// that found a datagram the new limit is half the time, so that a run of waits each a
// little shorter than the last (a walk) seldom changes it; after one that timed out it is
// the whole time, so that an idle wait wakes only at its end.
bool limit_receive(kernel_desc& d, int32_t ms) {
    if (d.recv_limit_ms > 0 && d.recv_limit_ms <= ms && d.recv_limit_ms * 4 >= ms) return true;
    int32_t limit = d.recv_timed_out ? ms : ms / 2;
    if (limit < 1) limit = 1;
    timeval tv{limit / 1000, static_cast<suseconds_t>(limit % 1000) * 1000};
    if (::setsockopt(d.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return false;
    d.recv_limit_ms = limit;
    return true;
}

// Whether the wait for descriptor i alone may be its read: a datagram socket, or a
// connected stream made blocking.
bool reads_ahead(int i) {
    const kernel_desc& d = kernel_table[i];
    if (d.ktype != ostrel::ktype_stream) return (kernel_masks.dgram >> i) & 1u;
    return d.blocking && !d.connecting && d.conn_err == 0;
}

// The wait for one socket to read from: a blocking host read within the time limit. What
// it reads (datagram, a stream's octets or end, or error) is kept for the next net_read.
// A signal ends it; a read that times out leaves the socket not ready. False when the
// host read cannot be limited (then the caller polls).
bool read_wait(int i, int32_t ms, int& rc) {
    kernel_desc& d = kernel_table[i];
    if (!limit_receive(d, ms)) return false;
    const bool stream = d.ktype == ostrel::ktype_stream;
    sockaddr_storage from;  // read only as far as the host fills it
    socklen_t fromlen = sizeof from;
    ssize_t n = stream ? ::recv(d.fd, kept_bytes, sizeof kept_bytes, 0)
                       : ::recvfrom(d.fd, kept_bytes, sizeof kept_bytes, 0,
                                    reinterpret_cast<sockaddr*>(&from), &fromlen);
    int err = n < 0 ? errno : 0;
    uint32_t bit = 1u << i;
    rc = 0;
    if (err == EINTR) {
        last_wait.valid = false;
        rc = -1;
        return true;
    }
    // On a filtered socket an ICMP report ends the read early: not ready, the wait goes on.
    bool icmp = d.filtered && icmp_reported(err);
    bool got = err != EAGAIN && err != EWOULDBLOCK && !icmp;
    d.recv_timed_out = !got && !icmp;
    if (got) {
        source_end source{};
        if (err == 0 && !stream) read_source(from, fromlen, d.inet6, source);
        kept = kept_datagram{i, err, static_cast<int32_t>(n < 0 ? 0 : n), source, 0};
    }
    uint32_t ended = got && kept_stream_end() ? bit : 0;
    last_wait = wait_view{true, {bit, 0}, {got ? bit : 0, 0}, ended};
    return true;
}

// Waits in the host until a descriptor of the masks may be ready, ms milliseconds (-1
// for no limit) have passed, or a signal arrives: 0, or -1 for a signal.
int host_wait(uint32_t read_mask, uint32_t write_mask, int32_t ms) {
    ready_bits want{with_socket(read_mask), with_socket(write_mask)};
    take_fed(want.read);
    if (uint32_t free = free_senders(want.write)) {
        last_wait = wait_view{true, {0, free}, {0, free}, 0};
        return 0;  // a datagram can go at once: nothing to wait for
    }
    if (uint32_t ready = kept_among(want.read)) {
        last_wait = wait_view{true, {ready, 0}, {ready, 0}, kept_stream_end() ? ready : 0};
        return 0;  // read already
    }
    int rc = 0;
    // One descriptor asked about: tested by hand, as std::has_single_bit is a library
    // popcount call on a processor baseline without the instruction.
    bool one_read = want.read != 0 && (want.read & (want.read - 1)) == 0;
    // Only a limited wait: a read without a time limit would go on after a signal.
    if (want.write == 0 && ms > 0 && one_read && kept.desc < 0 &&
        reads_ahead(std::countr_zero(want.read)) && read_wait(std::countr_zero(want.read), ms, rc)) {
        return rc;
    }
    ready_bits found{0, 0};
    uint32_t ended = 0;
    // Descriptors without a host socket are never ready: with none left this only sleeps.
    rc = host_look(want, ms < 0 ? -1 : static_cast<int>(ms), found, ended);
    if (rc < 0) {
        last_wait.valid = false;
        return errno == EINTR ? -1 : 0;
    }
    last_wait = wait_view{true, want, found, ended};
    return 0;
}

}  // namespace

void forget_wait() {
    last_wait.valid = false;
}

// A null mask is a direction the caller does not ask about: it costs no host look, and
// neither do descriptors outside those VALUE names.
void op_poll(int_regs& regs) {
    auto* read_mask = static_cast<uint32_t*>(regs.ds);
    auto* write_mask = static_cast<uint32_t*>(regs.es);
    uint32_t wanted = with_socket(upto_mask(regs.bx));
    if (regs.value != 0) wanted &= regs.value;
    ready_bits want{read_mask ? wanted : 0, write_mask ? wanted : 0};
    const uint32_t looked = want.read | want.write;
    take_fed(want.read);
    ready_bits found{kept_among(want.read), 0};
    uint32_t ended = kept_stream_end() ? found.read : 0;
    want.read &= ~found.read;
    if (last_wait.valid) {
        // Answered by the wait that has just returned, as far as it looked.
        found.read |= last_wait.ready.read & want.read;
        found.write = last_wait.ready.write & want.write;
        ended |= last_wait.ended & looked;
        want.read &= ~(last_wait.asked.read | last_wait.ready.read);
        want.write &= ~(last_wait.asked.write | last_wait.ready.write);
        last_wait.valid = false;
    }
    uint32_t free = free_senders(want.write);
    found.write |= free;
    want.write &= ~free;
    if ((want.read | want.write) != 0) host_look(want, 0, found, ended);
    if (read_mask) *read_mask |= found.read;
    if (write_mask) *write_mask |= found.write;
    regs.value = ended;
    regs.ax = 0;
}

// A wait that looked at every descriptor asked about answers in the masks at once, and
// the poll it would have answered is not needed.
void op_wait(int_regs& regs) {
    auto* read_mask = static_cast<uint32_t*>(regs.ds);
    auto* write_mask = static_cast<uint32_t*>(regs.es);
    ready_bits asked{with_socket(read_mask ? *read_mask : 0),
                     with_socket(write_mask ? *write_mask : 0)};
    regs.ax = host_wait(read_mask ? *read_mask : 0, write_mask ? *write_mask : 0, regs.cx) < 0;
    regs.dx = 0;
    if (regs.ax != 0 || !last_wait.valid || (asked.read & ~last_wait.asked.read) != 0 ||
        (asked.write & ~last_wait.asked.write) != 0)
        return;
    if (read_mask) *read_mask = last_wait.ready.read & asked.read;
    if (write_mask) *write_mask = last_wait.ready.write & asked.write;
    regs.value = last_wait.ended & (asked.read | asked.write);
    regs.dx = 1;
    last_wait.valid = false;
}

}  // namespace platform
