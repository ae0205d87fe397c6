// Finding the kernel by its signature, and the exit routine that detection registers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/kernel_binding.h"
#include "net/test_reset.h"
#include "platform/dos.h"

namespace net {

int16_t kernel_found = 0;
uint8_t kernel_vector = 0;
int16_t saved_break = 0;

namespace {

// The offset wraps within the segment, never carrying into it.
bool signature_at(const platform::realmem& mem, uint16_t seg, uint16_t off) {
    constexpr uint16_t length = sizeof ostrel::signature - 1;
    uint8_t found[length];
    uint16_t at = static_cast<uint16_t>(off + ostrel::signature_offset);
    return platform::peek_bytes(mem, seg, at, length, found) &&
           std::memcmp(found, ostrel::signature, length) == 0;
}

void exit_routine() {
    kernel_exit();
}

}  // namespace

int16_t find_kernel_vector(const platform::realmem& mem) {
    // Most vectors lead to one shared handler: an address just looked at without a match
    // is not looked at again (memory does not change during the scan).
    bool looked = false;
    uint16_t last_seg = 0, last_off = 0;
    for (int v = 0x20; v <= 0xDF; ++v) {
        uint16_t seg = 0, off = 0;
        if (!platform::read_vector(mem, static_cast<uint8_t>(v), seg, off)) continue;
        if (looked && seg == last_seg && off == last_off) continue;
        if (signature_at(mem, seg, off)) return static_cast<int16_t>(v);
        looked = true;
        last_seg = seg;
        last_off = off;
    }
    return -1;
}

void detect_kernel(const platform::realmem& mem) {
    int16_t v = find_kernel_vector(mem);
    if (v < 0) {
        std::printf("Ostrel resident module is not loaded; aborting program...\n");
        std::exit(255);
    }
    kernel_vector = static_cast<uint8_t>(v);
    saved_break = platform::get_break_flag();
    platform::set_break_flag(0);
    std::atexit(exit_routine);
    kernel_found = -1;
}

void ensure_kernel() {
    if (kernel_found == 0) detect_kernel(platform::host_memory());
}

void kernel_exit() {
    net_releaseall();
    if (saved_break != 0) platform::set_break_flag(1);
}

void reset_detection() {
    kernel_found = 0;
    kernel_vector = 0;
    saved_break = 0;
}

}  // namespace net
