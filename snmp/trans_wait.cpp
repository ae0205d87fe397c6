// One pass of a transport wait. The host waits in select until the socket is ready, a
// signal (SIGINT) interrupts it, or the whole-second clock that time-outs are counted on
// next ticks; so a wait costs no CPU and still notices its time-out on the right second.
#include <ctime>
#include "platform/dos.h"
#include "snmp/trans_internal.h"

namespace {

constexpr long NANOS_PER_SECOND = 1000000000L;
constexpr long NANOS_PER_MILLI = 1000000L;

// Keyboard-status poll: on DOS it gave the console's break check its chance during a
// wait; on the host it does nothing, since SIGINT interrupts the host wait by itself.
void poll_keyboard() {
    platform::keyboard_poll();
}

// Time limit reaching to the next tick of the seconds clock, in whole milliseconds
// rounded up: select counts milliseconds, and the pass must not wake just before the tick.
net::timeval until_next_tick() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    long millis = (NANOS_PER_SECOND - ts.tv_nsec + NANOS_PER_MILLI - 1) / NANOS_PER_MILLI;
    net::timeval tv{};
    if (millis >= 1000) {
        tv.tv_sec = 1;
    } else {
        tv.tv_usec = static_cast<uint32_t>(millis * 1000);
    }
    return tv;
}

}  // namespace

// The seconds of the same clock the pass limit is computed from, so both agree on when
// a second ends (time() may lag a coarse tick behind it).
int64_t trans_now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

bool trans_wait_pass(int16_t sock, bool for_write, bool look_only) {
    if (sock < 0 || sock > 31) {
        poll_keyboard();
        return false;  // no bit in a 32-bit readiness set
    }
    uint32_t bit = 1u << sock;
    uint32_t set = bit;
    net::timeval limit{};
    if (!look_only) limit = until_next_tick();
    int16_t n = net::select(static_cast<int16_t>(sock + 1), for_write ? nullptr : &set,
                            for_write ? &set : nullptr, nullptr, &limit);
    poll_keyboard();
    return n > 0 && (set & bit) != 0;
}
