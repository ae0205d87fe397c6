// Software interrupts: a handler per vector, reached with a register-like record.
// Far pointers of the real-mode machine become plain pointers here, and the registers
// are wide enough for the host's lengths.
#pragma once
#include <cstdint>

namespace platform {

struct int_regs {
    uint8_t function = 0;  // AH on entry
    int32_t bx = 0;        // descriptor, or highest descriptor
    int32_t cx = 0;        // length or buffer size; net_read's count on return
    int32_t dx = 0;        // socket type or transfer flags
    int32_t si = 0;        // first option selector
    int32_t di = 0;        // second option selector
    uint32_t value = 0;    // a 32-bit address or option value, in or out
    void* ds = nullptr;    // first pointer: buffer, name, read mask
    void* es = nullptr;    // second pointer: endpoint block, name buffer, write mask
    bool carry = false;    // set by the handler on failure
    uint8_t al = 0;        // on failure: the kernel's error code
    uint8_t ah = 0;        // on failure: the ICMP code
    int32_t ax = 0;        // result
};

using int_handler = void (*)(int_regs&);

// Installs (or with nullptr removes) the handler reached through vector v.
void set_int_handler(uint8_t v, int_handler handler);

// Invokes software interrupt v. A vector without a handler fails with code 24
// ("Bad system call") instead of jumping into nowhere.
void int86(uint8_t v, int_regs& regs);

}  // namespace platform
