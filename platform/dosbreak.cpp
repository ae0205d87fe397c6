// Ctrl-Break checking as DOS keeps it (one flag for the process), and the keyboard check,
// which has nothing to do on the host.
#include "platform/dos.h"
#include "platform/test_reset.h"

#include <csignal>

namespace platform {

namespace {
uint8_t break_flag = 0;
volatile sig_atomic_t break_noted = 0;
void (*break_handler)() = nullptr;
}  // namespace

uint8_t get_break_flag() {
    return break_flag;
}

void set_break_flag(uint8_t on) {
    break_flag = on != 0 ? 1 : 0;
}

void keyboard_poll() {
    if (!break_noted) return;
    break_noted = 0;
    if (break_handler != nullptr) break_handler();
}

void note_break() {
    break_noted = 1;
}

void set_break_handler(void (*handler)()) {
    break_handler = handler;
}

void reset_break_flag() {
    break_flag = 0;
    break_noted = 0;
    break_handler = nullptr;
}

}  // namespace platform
