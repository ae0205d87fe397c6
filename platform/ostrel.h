// Ostrel, the resident TCP/IP kernel, as the host provides it: kernel descriptors 0 to 31
// over POSIX sockets, reached through its software interrupt (ostrel_interrupt).
#pragma once
#include <cstdint>

#include "platform/intr.h"

namespace platform {

// Function codes (AH).
inline constexpr uint8_t fn_release = 0x08;
inline constexpr uint8_t fn_releaseall = 0x09;
inline constexpr uint8_t fn_checkdesc = 0x0D;
inline constexpr uint8_t fn_poll = 0x0E;
inline constexpr uint8_t fn_connect = 0x13;
inline constexpr uint8_t fn_eof = 0x18;
inline constexpr uint8_t fn_abort = 0x19;
inline constexpr uint8_t fn_write = 0x1A;
inline constexpr uint8_t fn_read = 0x1B;
inline constexpr uint8_t fn_writeto = 0x1C;
inline constexpr uint8_t fn_setopt = 0x20;
inline constexpr uint8_t fn_getdesc = 0x22;
inline constexpr uint8_t fn_addrtoname = 0x25;
inline constexpr uint8_t fn_nametoaddr = 0x54;

// Kernel error codes the host kernel reports.
enum kernel_code : uint8_t {
    kc_none = 0,
    kc_addr_in_use = 1,
    kc_dos_error = 2,
    kc_no_resources = 3,
    kc_not_descriptor = 4,
    kc_illegal_op = 5,
    kc_bad_buffer = 6,
    kc_no_address = 7,
    kc_net_unreachable = 9,
    kc_host_unreachable = 10,
    kc_proto_inactive = 11,
    kc_timeout = 13,
    kc_host_unknown = 14,
    kc_bad_response = 16,
    kc_bad_argument = 18,
    kc_end_of_receive = 19,
    kc_conn_reset = 20,
    kc_would_block = 21,
    kc_no_bound_address = 22,
    kc_no_descriptor = 23,
    kc_bad_call = 24,
    kc_cant_broadcast = 25,
    kc_not_established = 26,
    kc_icmp = 28,
};

// Kernel socket types given to net_connect.
inline constexpr int32_t ktype_raw = 1;
inline constexpr int32_t ktype_dgram = 3;
inline constexpr int32_t ktype_stream = 4;

// Transfer flag bits the host kernel acts on.
inline constexpr int32_t xfer_urgent = 0x01;
inline constexpr int32_t xfer_peek = 0x02;
inline constexpr int32_t xfer_dontroute = 0x08;
inline constexpr int32_t xfer_broadcast = 0x80;

inline constexpr int kernel_descriptors = 32;
inline constexpr int32_t max_datagram = 65507;

// Endpoint block: remote address (network order), remote and local port (host order),
// IP protocol number.
struct endpoint_block {
    uint32_t remote_addr;
    uint16_t remote_port;
    uint16_t local_port;
    uint8_t protocol;
};

// The kernel's interrupt handler.
void ostrel_interrupt(int_regs& regs);

// Waits in the host until one of the descriptors in the masks may be ready, the time
// (milliseconds, -1 for no limit) has passed, or a signal arrives. Returns 0, or -1
// when a signal ended the wait.
int ostrel_wait(uint32_t read_mask, uint32_t write_mask, int32_t ms);

// True when fd is a host socket that the kernel holds (file operations leave it alone).
bool ostrel_owns_fd(int fd);

// The kernel's configuration record (888 bytes), filled from the host on first use.
inline constexpr int32_t ipconfig_size = 888;
uint8_t* ostrel_ipconfig();

// The local host's name as the kernel knows it: the record's host-name field.
void ostrel_local_name(char* buf, int32_t size);

// Descriptor table operations (ostrel_desc.cpp), also used by the dispatcher.
void ostrel_fail(int_regs& regs, uint8_t code, uint8_t icmp = 0);
void ostrel_fail_errno(int_regs& regs, int err);

}  // namespace platform
