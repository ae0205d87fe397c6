// The DOS clock services on the host's monotonic clock, and the sleep that waits in the
// host (clock_nanosleep) instead of polling the clock.
#include <cerrno>
#include <ctime>

#include "platform/dos.h"

namespace platform {

namespace {
timespec now_monotonic() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}
}  // namespace

int64_t clock_seconds() {
    return now_monotonic().tv_sec;
}

void clock_now(int64_t& seconds, int32_t& millis) {
    timespec ts = now_monotonic();
    seconds = ts.tv_sec;
    millis = static_cast<int32_t>(ts.tv_nsec / 1000000);
}

int sleep_until_after(int64_t start, int32_t seconds) {
    // The clock must show a later second than start + seconds: wake at the next one.
    timespec wake{};
    wake.tv_sec = static_cast<time_t>(start + seconds + 1);
    while (clock_seconds() <= start + seconds) {
        int rc = ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
        if (rc == EINTR) return -1;
    }
    return 0;
}

}  // namespace platform
