// The socket layer's side of the seam to Ostrel, the resident TCP/IP kernel: its
// operations called through the kernel's software interrupt, the kernel error state,
// detection of the kernel, and its configuration record. The interface itself (codes,
// flags, blocks, record layout) is platform/ostrel_abi.h; the kernel as the host provides
// it is platform/ostrel*.
#pragma once
#include <cstdint>

#include "platform/ostrel_abi.h"
#include "platform/realmem.h"

namespace net {

// Error state of the most recent failed kernel operation: its ostrel::kc_* code and ICMP
// code (texts: nperror.h).
extern int16_t kernel_error;
extern int16_t icmp_error;

// Detection state: found flag (-1 once found), the kernel's vector, and the break-checking
// flag saved when it was found.
extern int16_t kernel_found;
extern uint8_t kernel_vector;
extern int16_t saved_break;

// The first vector from 0x20 to 0xDF whose handler carries ostrel::signature
// ostrel::signature_offset bytes past its entry, or -1.
int16_t find_kernel_vector(const platform::realmem& mem);

// Detection against mem: on a match remember the vector, save the break flag, switch
// checking off and register the exit routine; otherwise print the message and exit 255.
void detect_kernel(const platform::realmem& mem);

// Runs detection against the host's memory unless the kernel has been found.
void ensure_kernel();

// The exit routine: release every descriptor, restore break checking.
void kernel_exit();

// Kernel operations. Failures return -1 (0 for net_nametoaddr) and set the error state.
int16_t net_getdesc();
int16_t net_checkdesc(int16_t desc);
// 0, or for a stream ostrel::conn_underway (1) while its connection is being made.
int16_t net_connect(int16_t desc, int16_t ktype, ostrel::endpoint_block* block);
int16_t net_connect6(int16_t desc, int16_t ktype, ostrel::endpoint6_block* block);
int32_t net_write(int16_t desc, const void* buf, int32_t len, uint16_t flags);
int32_t net_writeto(int16_t desc, const void* buf, int32_t len, ostrel::endpoint_block* block,
                    uint16_t flags);
int32_t net_read(int16_t desc, void* buf, int32_t len, ostrel::endpoint_block* block,
                 uint16_t flags);
// The same for IPv6 descriptors (opened by net_connect6).
int32_t net_writeto6(int16_t desc, const void* buf, int32_t len, ostrel::endpoint6_block* block,
                     uint16_t flags);
int32_t net_read6(int16_t desc, void* buf, int32_t len, ostrel::endpoint6_block* block,
                  uint16_t flags);
// asked, unless null, names the descriptors asked about (0: all up to highest), and
// receives the streams among them whose peer has ended or which failed; a kernel that
// does not tell leaves it as it was, naming every stream asked about.
int16_t net_poll(int16_t highest, uint32_t* read_mask, uint32_t* write_mask,
                 uint32_t* asked = nullptr);
// What a wait saw, when it looked at every descriptor of its masks (seen): those found
// ready and the streams among them that have ended, so that no poll need follow.
struct wait_answer {
    bool seen;
    uint32_t read;
    uint32_t write;
    uint32_t ended;
};
// Waits in the host until a descriptor of the masks may be ready, ms milliseconds (-1 for
// no limit) have passed, or a signal arrives: 0, or 1 when a signal ended the wait. It
// never fails. answer, unless null, receives what the wait saw.
int16_t net_wait(uint32_t read_mask, uint32_t write_mask, int32_t ms,
                 wait_answer* answer = nullptr);
int16_t net_eof(int16_t desc);
int16_t net_abort(int16_t desc);
int16_t net_setopt(int16_t desc, int16_t sel1, int16_t sel2, uint32_t value, int16_t size);
// Datagrams of desc only from the remote address and port of block; null: from anyone.
int16_t net_peer(int16_t desc, const ostrel::endpoint_block* block);
int16_t net_peer6(int16_t desc, const ostrel::endpoint6_block* block);
int16_t net_release(int16_t desc);
int16_t net_releaseall();
uint32_t net_nametoaddr(const char* name, char* buf, int16_t size);
int16_t net_addrtoname(uint32_t address, char* buf, int16_t size);
// Up to max addresses of name in family (ostrel::lookup_*): their count, or -1.
int16_t net_lookup(const char* name, int16_t family, ostrel::host_address* out, int16_t max);
// The interface index of an IPv6 scope (a name or a decimal index), or 0 (and the error
// state) for an interface the host does not have.
uint32_t net_scope(const char* name);

// The configuration record (ostrel::config_size bytes) through the kernel's device.
bool get_ipconfig(uint8_t* area);
// Reads only the record's first size bytes (at most ostrel::config_size): true when all
// of them arrive. The kernel fills a field of the record only when a read reaches it.
bool get_ipconfig_head(uint8_t* area, int32_t size);
bool set_ipconfig(const uint8_t* area);

}  // namespace net
