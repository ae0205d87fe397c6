// Waiting for readiness (select) and sleeping (sock_sleep). Where the classic layer polls
// without pause, these wait in the host, so that a wait costs no processor time.
#include <bit>
#include <cstdint>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/socktab_internal.h"
#include "platform/dos.h"

namespace net {

namespace {

struct clock_reading {
    int64_t sec;
    int32_t ms;
};

clock_reading read_clock() {
    clock_reading now{};
    platform::clock_now(now.sec, now.ms);
    return now;
}

struct deadline {
    int64_t sec;
    int32_t ms;  // may stay at 1000 or more after the single carry
};

deadline make_deadline(const timeval& t, const clock_reading& now) {
    deadline d{now.sec, now.ms};
    d.sec += t.tv_sec;
    d.ms += static_cast<int32_t>(t.tv_usec / 1000u);
    if (d.ms >= 1000) {
        d.sec += 1;
        d.ms -= 1000;
    }
    return d;
}

// Milliseconds left until the deadline at the time now, 0 once it has passed.
int32_t remaining_ms(const deadline& d, const clock_reading& now) {
    if (now.sec > d.sec || (now.sec == d.sec && now.ms >= d.ms)) return 0;
    int64_t left = (d.sec - now.sec) * 1000 + (d.ms < 1000 ? d.ms : 1000) - now.ms;
    if (left < 1) left = 1;
    return left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

// Calls visit with each socket number whose bit is set in mask, lowest first.
template <typename F>
void for_each_socket(uint32_t mask, F visit) {
    for (; mask != 0; mask &= mask - 1) visit(static_cast<int16_t>(std::countr_zero(mask)));
}

// What select must look at itself among the sockets asked about: listening ones asked for
// reading, and connected streams (their ends). Most waits ask about datagram sockets
// alone, and then the kernel's answer is all there is.
struct own_conditions {
    uint32_t listening;  // asked for reading
    uint32_t streams;    // connected
};

own_conditions socket_kinds(uint32_t req_read, uint32_t all) {
    own_conditions k{0, 0};
    for_each_socket(all, [&](int16_t i) {
        const socket_entry* e = slot_entry(i);
        if (e == nullptr) return;
        uint32_t b = 1u << i;
        if ((req_read & b) && (e->state & ss_listening)) k.listening |= b;
        if (e->ktype == ostrel::ktype_stream && (e->state & ss_connected)) k.streams |= b;
    });
    return k;
}

// Conditions the kernel's poll does not show: pending connections of a listening socket,
// and connected streams that have ended or failed. A stream is probed only where the
// kernel's poll saw an end or a failure, or where it was not looked at (asked in the
// exception set alone): a live stream costs no probe. probe holds only connected streams.
void socket_conditions(uint32_t listening, uint32_t probe, uint32_t& rd, uint32_t& wr,
                       uint32_t& ex) {
    for_each_socket(listening | probe, [&](int16_t i) {
        const socket_entry* e = slot_entry(i);
        uint32_t b = 1u << i;
        if (e == nullptr) return;
        if ((listening & b) && e->pending_count > 0) rd |= b;
        if ((probe & b) &&
            net_read(e->desc, nullptr, 0, nullptr, ostrel::xfer_probe | ostrel::xfer_peek) == -1 &&
            kernel_error != ostrel::kc_would_block) {
            rd |= b;
            wr |= b;
            ex |= b;
        }
    });
}

}  // namespace

// A wait with time left starts in the host: the host wait returns at once when a socket
// is ready already, and the kernel answers the poll that follows from what the wait saw.
// So a wait costs one host call whether or not anything is ready yet. Sets nobody asked
// for are not polled (null masks).
int16_t select(int16_t nfds, uint32_t* readfds, uint32_t* writefds, uint32_t* exceptfds,
               const timeval* timeout) {
    if (nfds < 1 || nfds > 32) {
        net_errno = NET_EINVAL;
        return -1;
    }
    deadline until{};
    int32_t ms = -1;
    if (timeout != nullptr) {
        clock_reading now = read_clock();
        until = make_deadline(*timeout, now);
        ms = remaining_ms(until, now);
    }
    uint32_t in_range = nfds == 32 ? 0xFFFFFFFFu : (1u << nfds) - 1;
    uint32_t req_r = (readfds ? *readfds : 0) & in_range;
    uint32_t req_w = (writefds ? *writefds : 0) & in_range;
    uint32_t req_e = (exceptfds ? *exceptfds : 0) & in_range;
    uint32_t rd = 0, wr = 0, ex = 0;
    const own_conditions own = socket_kinds(req_r, req_r | req_w | req_e);
    // Streams the kernel's poll does not look at: those of the exception set alone.
    const uint32_t unlooked = req_e & ~(req_r | req_w) & own.streams;
    bool last_pass = false;
    // What a wait saw of every socket asked about answers as the poll after it would.
    wait_answer seen{};
    // The host wait sees only what the kernel's poll sees: it may come first unless a
    // listening socket or a stream it does not look at is asked about.
    if ((own.listening | unlooked) == 0) {
        if (ms != 0 && net_wait(req_r, req_w, ms, &seen) != 0) last_pass = true;
    }
    for (;;) {
        // The kernel looks at the sockets asked about only, and names those of them that
        // have ended.
        rd = wr = ex = 0;
        uint32_t ended = req_r | req_w;
        if (seen.seen) {
            rd = seen.read;
            wr = seen.write;
            ended = seen.ended;
            seen.seen = false;
        } else {
            net_poll(static_cast<int16_t>(nfds - 1), req_r ? &rd : nullptr,
                     req_w ? &wr : nullptr, &ended);
        }
        uint32_t probe = (ended & own.streams) | unlooked;
        if ((own.listening | probe) != 0) socket_conditions(own.listening, probe, rd, wr, ex);
        rd &= req_r;
        wr &= req_w;
        ex &= req_e;
        if ((rd | wr | ex) != 0 || last_pass) break;
        if (timeout != nullptr && (ms = remaining_ms(until, read_clock())) == 0) break;
        // A signal ends the wait: one more look, then return what is ready.
        if (net_wait(req_r, req_w, ms, &seen) != 0) last_pass = true;
    }
    if (readfds) *readfds = rd;
    if (writefds) *writefds = wr;
    if (exceptfds) *exceptfds = ex;
    // Counted here: std::popcount is a library call on a processor baseline without the
    // instruction, and at most a few bits are set.
    int16_t ready = 0;
    for (uint32_t m = rd | wr | ex; m != 0; m &= m - 1) ++ready;
    return ready;
}

int16_t sock_sleep(int16_t seconds) {
    platform::sleep_until_after(platform::clock_seconds(), seconds);
    return 0;
}

}  // namespace net
