// The binding: each kernel operation fills a register record, invokes the kernel's
// software interrupt and keeps the error state when the kernel reports failure.
#include "net/kernel_binding.h"

#include "net/test_reset.h"
#include "platform/intr.h"

namespace net {

// The operations share one path: a wrapper runs ensure_kernel, takes a record from call, loads its
// operands into registers and passes the record to invoke, which raises the interrupt on the
// vector that detection stored. On success the result is a register of the record or 0. On failure
// a fixed value is returned and the codes go to kernel_error and icmp_error. Success does not
// clear those two, so they describe a call only when it has just failed.
int16_t kernel_error = 0;
int16_t icmp_error = 0;

namespace {

using platform::int_regs;

int_regs call(uint8_t function) {
    int_regs r;
    r.function = function;
    return r;
}

// Invokes the kernel; true on success, otherwise the codes are kept sign-extended.
bool invoke(int_regs& r) {
    platform::int86(kernel_vector, r);
    if (!r.carry) return true;
    kernel_error = static_cast<int8_t>(r.al);
    icmp_error = static_cast<int8_t>(r.ah);
    return false;
}

// Serves the operations whose only operand is a descriptor: net_eof, net_abort and net_release.
int16_t desc_call(uint8_t function, int16_t desc) {
    ensure_kernel();
    int_regs r = call(function);
    r.bx = desc;
    return invoke(r) ? static_cast<int16_t>(r.ax) : -1;
}

// A datagram out or in with its endpoint block (either family's: the descriptor's
// family decides how the kernel reads it). A write reports its count in AX, a read in CX.
int32_t transfer(uint8_t function, int16_t desc, void* buf, int32_t len, void* block,
                 uint16_t flags) {
    ensure_kernel();
    int_regs r = call(function);
    r.bx = desc;
    r.ds = buf;
    r.cx = len;
    r.es = block;
    r.dx = flags;
    if (!invoke(r)) return -1;
    return function == ostrel::fn_read ? r.cx : r.ax;
}

}  // namespace

int16_t net_getdesc() {
    ensure_kernel();
    int_regs r = call(ostrel::fn_getdesc);
    return invoke(r) ? static_cast<int16_t>(r.ax) : -1;
}

// Runs no detection itself, so the kernel must already be found; kernel_vector is 0 before that.
// lookup_socket asks only about filled slots, and socket fills a slot only after net_getdesc has
// run detection.
int16_t net_checkdesc(int16_t desc) {
    int_regs r = call(ostrel::fn_checkdesc);
    r.bx = desc;
    return invoke(r) ? 0 : -1;
}

int16_t net_connect(int16_t desc, int16_t ktype, ostrel::endpoint_block* block) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_connect);
    r.bx = desc;
    r.dx = ktype;
    r.ds = block;
    return invoke(r) ? static_cast<int16_t>(r.ax) : -1;
}

int16_t net_connect6(int16_t desc, int16_t ktype, ostrel::endpoint6_block* block) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_connect6);
    r.bx = desc;
    r.dx = ktype;
    r.ds = block;
    return invoke(r) ? static_cast<int16_t>(r.ax) : -1;
}

int32_t net_write(int16_t desc, const void* buf, int32_t len, uint16_t flags) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_write);
    r.bx = desc;
    r.ds = const_cast<void*>(buf);
    r.cx = len;
    r.dx = flags;
    return invoke(r) ? r.ax : -1;
}

int32_t net_writeto(int16_t desc, const void* buf, int32_t len, ostrel::endpoint_block* block,
                    uint16_t flags) {
    return transfer(ostrel::fn_writeto, desc, const_cast<void*>(buf), len, block, flags);
}

int32_t net_read(int16_t desc, void* buf, int32_t len, ostrel::endpoint_block* block,
                 uint16_t flags) {
    return transfer(ostrel::fn_read, desc, buf, len, block, flags);
}

int32_t net_writeto6(int16_t desc, const void* buf, int32_t len, ostrel::endpoint6_block* block,
                     uint16_t flags) {
    return transfer(ostrel::fn_writeto, desc, const_cast<void*>(buf), len, block, flags);
}

int32_t net_read6(int16_t desc, void* buf, int32_t len, ostrel::endpoint6_block* block,
                  uint16_t flags) {
    return transfer(ostrel::fn_read, desc, buf, len, block, flags);
}

int16_t net_poll(int16_t highest, uint32_t* read_mask, uint32_t* write_mask, uint32_t* asked) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_poll);
    r.bx = highest;
    r.ds = read_mask;
    r.es = write_mask;
    if (asked != nullptr) r.value = *asked;
    if (!invoke(r)) return -1;
    if (asked != nullptr) *asked = r.value;
    return static_cast<int16_t>(r.ax);
}

int16_t net_wait(uint32_t read_mask, uint32_t write_mask, int32_t ms, wait_answer* answer) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_wait);
    r.ds = &read_mask;
    r.es = &write_mask;
    r.cx = ms;
    bool ok = invoke(r);
    if (answer != nullptr) *answer = wait_answer{ok && r.dx == 1, read_mask, write_mask, r.value};
    return ok ? static_cast<int16_t>(r.ax) : 0;
}

int16_t net_eof(int16_t desc) {
    // Drops the value in ax, so success is 0 here, while net_abort and net_release pass ax on.
    return desc_call(ostrel::fn_eof, desc) == -1 ? -1 : 0;
}

int16_t net_abort(int16_t desc) {
    return desc_call(ostrel::fn_abort, desc);
}

int16_t net_peer(int16_t desc, const ostrel::endpoint_block* block) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_peer);
    r.bx = desc;
    r.ds = const_cast<ostrel::endpoint_block*>(block);
    return invoke(r) ? 0 : -1;
}

int16_t net_peer6(int16_t desc, const ostrel::endpoint6_block* block) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_peer);
    r.bx = desc;
    r.ds = const_cast<ostrel::endpoint6_block*>(block);
    return invoke(r) ? 0 : -1;
}

int16_t net_setopt(int16_t desc, int16_t sel1, int16_t sel2, uint32_t value, int16_t size) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_setopt);
    r.bx = desc;
    r.si = sel1;
    r.di = sel2;
    r.value = value;
    r.cx = size;
    return invoke(r) ? 0 : -1;
}

int16_t net_release(int16_t desc) {
    return desc_call(ostrel::fn_release, desc);
}

int16_t net_releaseall() {
    ensure_kernel();
    int_regs r = call(ostrel::fn_releaseall);
    return invoke(r) ? static_cast<int16_t>(r.ax) : -1;
}

uint32_t net_nametoaddr(const char* name, char* buf, int16_t size) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_nametoaddr);
    r.ds = const_cast<char*>(name);
    r.es = buf;
    r.cx = size;
    return invoke(r) ? r.value : 0;
}

int16_t net_addrtoname(uint32_t address, char* buf, int16_t size) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_addrtoname);
    r.value = address;
    // ds is the output buffer here; in net_nametoaddr ds holds the input name and es the buffer.
    r.ds = buf;
    r.cx = size;
    return invoke(r) ? 0 : -1;
}

int16_t net_lookup(const char* name, int16_t family, ostrel::host_address* out, int16_t max) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_lookup);
    r.ds = const_cast<char*>(name);
    r.dx = family;
    r.es = out;
    r.cx = max;
    return invoke(r) ? static_cast<int16_t>(r.ax) : -1;
}

uint32_t net_scope(const char* name) {
    ensure_kernel();
    int_regs r = call(ostrel::fn_scope);
    r.ds = const_cast<char*>(name);
    return invoke(r) ? r.value : 0;
}

// Clears only the error codes; the detection state belongs to reset_detection.
void reset_kernel_state() {
    kernel_error = 0;
    icmp_error = 0;
}

}  // namespace net
