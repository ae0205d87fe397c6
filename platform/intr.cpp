// The software interrupt vectors of the host: a table of handlers, one per vector, that
// int86 calls in place of a real INT instruction.
#include "platform/intr.h"

#include "platform/test_reset.h"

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

void reset_int_handlers() {
    for (int_handler& h : handlers) h = nullptr;
}

}  // namespace platform
