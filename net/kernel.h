// The kernel operations of the resident TCP/IP kernel Ostrel, the kernel error state,
// detection of the kernel, and its configuration record.
#pragma once
#include <cstdint>

#include "platform/ostrel.h"
#include "platform/realmem.h"

namespace net {

using endpoint_block = platform::endpoint_block;

// Error state of the most recent failed kernel operation (texts: nperror.h).
extern int16_t kernel_error;
extern int16_t icmp_error;

// Kernel socket types.
inline constexpr int16_t ktype_raw = 1;
inline constexpr int16_t ktype_dgram = 3;
inline constexpr int16_t ktype_stream = 4;

// Transfer flags.
inline constexpr uint16_t xfer_urgent = 0x01;
inline constexpr uint16_t xfer_peek = 0x02;
inline constexpr uint16_t xfer_dontroute = 0x08;
inline constexpr uint16_t xfer_probe = 0x40;
inline constexpr uint16_t xfer_broadcast = 0x80;

// Kernel error codes the socket layer tells apart.
inline constexpr int16_t kerr_addr_in_use = 1;
inline constexpr int16_t kerr_no_resources = 3;
inline constexpr int16_t kerr_not_descriptor = 4;
inline constexpr int16_t kerr_no_address = 7;
inline constexpr int16_t kerr_end_of_receive = 19;
inline constexpr int16_t kerr_conn_reset = 20;
inline constexpr int16_t kerr_would_block = 21;
inline constexpr int16_t kerr_no_bound_address = 22;
inline constexpr int16_t kerr_not_established = 26;

// Detection state: found flag (-1 once found), the kernel's vector, and the break-checking
// flag saved when it was found.
extern int16_t kernel_found;
extern uint8_t kernel_vector;
extern int16_t saved_break;

// The first vector from 0x20 to 0xDF whose handler carries "TCPTSR" three bytes past its
// entry, or -1.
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
int16_t net_connect(int16_t desc, int16_t ktype, endpoint_block* block);
int32_t net_write(int16_t desc, const void* buf, int32_t len, uint16_t flags);
int32_t net_writeto(int16_t desc, const void* buf, int32_t len, endpoint_block* block,
                    uint16_t flags);
int32_t net_read(int16_t desc, void* buf, int32_t len, endpoint_block* block, uint16_t flags);
int16_t net_poll(int16_t highest, uint32_t* read_mask, uint32_t* write_mask);
int16_t net_eof(int16_t desc);
int16_t net_abort(int16_t desc);
int16_t net_setopt(int16_t desc, int16_t sel1, int16_t sel2, uint32_t value, int16_t size);
int16_t net_release(int16_t desc);
int16_t net_releaseall();
uint32_t net_nametoaddr(const char* name, char* buf, int16_t size);
int16_t net_addrtoname(uint32_t address, char* buf, int16_t size);

// The configuration record through the "$ipcust" device.
inline constexpr int32_t ipconfig_size = 888;
bool get_ipconfig(uint8_t* area);
bool set_ipconfig(const uint8_t* area);

}  // namespace net
