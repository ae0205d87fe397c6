#include "platform/dos.h"
#include "platform/test_reset.h"

namespace platform {

namespace {
uint8_t break_flag = 0;
}

uint8_t get_break_flag() {
    return break_flag;
}

void set_break_flag(uint8_t on) {
    break_flag = on != 0 ? 1 : 0;
}

void keyboard_poll() {}

void reset_break_flag() {
    break_flag = 0;
}

}  // namespace platform
