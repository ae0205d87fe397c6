#include "platform/intr.h"

namespace platform {

namespace {
int_handler handlers[256];
}

void set_int_handler(uint8_t v, int_handler handler) {
    handlers[v] = handler;
}

void int86(uint8_t v, int_regs& regs) {
    if (handlers[v] == nullptr) {
        regs.carry = true;
        regs.al = 24;
        regs.ah = 0;
        return;
    }
    regs.carry = false;
    handlers[v](regs);
}

}  // namespace platform
