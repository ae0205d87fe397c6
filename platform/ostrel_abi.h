// The call interface of Ostrel, the resident TCP/IP kernel: what crosses its software
// interrupt and its "$ipcust" device. The one definition of it, included by both sides:
// the kernel as the host provides it (platform/ostrel*) and the socket layer's binding
// that calls it (net/kernel_*). Registers of a call: platform/intr.h.
#pragma once
#include <cstdint>

namespace ostrel {

// Function codes (AH of the interrupt).
inline constexpr uint8_t fn_release = 0x08;
inline constexpr uint8_t fn_releaseall = 0x09;
inline constexpr uint8_t fn_checkdesc = 0x0D;
// Readiness now of descriptors up to BX: the ready ones are added to the DS read mask and
// the ES write mask (null: that direction not asked). The host's own: VALUE on entry names
// the descriptors asked about (0: all up to BX), so that others held beside them cost no
// look; on return it holds the streams among those looked at whose peer has ended or
// which failed (a read returns at once then, maybe with the end). A kernel that leaves
// VALUE as it was tells nothing of the ends.
inline constexpr uint8_t fn_poll = 0x0E;
// The host's own: waits until a descriptor of the masks may be ready (DS read mask, ES
// write mask, CX milliseconds or -1 for no limit); AX 1 when a signal ended the wait.
// DX 1 on return when the wait looked at every descriptor of the masks: they then hold
// those found ready, and VALUE the streams among them that have ended or failed, as
// fn_poll would tell right after; DX 0 leaves the masks as they were.
inline constexpr uint8_t fn_wait = 0x0F;
// The host's own: the datagram descriptor (BX) takes datagrams only from the remote address
// and port of the block (DS), or again from anyone with a null block; sends to that peer
// cost the host less.
inline constexpr uint8_t fn_peer = 0x10;
// The host's own: fn_connect for IPv6, its block (DS) an endpoint6_block. Every block of
// the descriptor's later calls (fn_writeto, fn_read, fn_peer) is an endpoint6_block too.
inline constexpr uint8_t fn_connect6 = 0x11;
// The host's own: the addresses of a host name (DS) in one family or both (DX, lookup_*),
// up to CX records of host_address into ES; AX their count.
inline constexpr uint8_t fn_lookup = 0x12;
inline constexpr uint8_t fn_connect = 0x13;
// The host's own: the interface index (value) of an IPv6 scope, given by the interface's name
// or by its index in decimal (DS); an interface the host does not have fails.
inline constexpr uint8_t fn_scope = 0x14;
inline constexpr uint8_t fn_eof = 0x18;
inline constexpr uint8_t fn_abort = 0x19;
inline constexpr uint8_t fn_write = 0x1A;
inline constexpr uint8_t fn_read = 0x1B;
inline constexpr uint8_t fn_writeto = 0x1C;
inline constexpr uint8_t fn_setopt = 0x20;
inline constexpr uint8_t fn_getdesc = 0x22;
inline constexpr uint8_t fn_addrtoname = 0x25;
inline constexpr uint8_t fn_nametoaddr = 0x54;

// Error codes, returned in AL with the carry set (texts: net/nperror.cpp). The ICMP code,
// meaningful with kc_icmp, comes in AH.
inline constexpr uint8_t kc_none = 0;
inline constexpr uint8_t kc_addr_in_use = 1;
inline constexpr uint8_t kc_dos_error = 2;
inline constexpr uint8_t kc_no_resources = 3;
inline constexpr uint8_t kc_not_descriptor = 4;
inline constexpr uint8_t kc_illegal_op = 5;
inline constexpr uint8_t kc_bad_buffer = 6;
inline constexpr uint8_t kc_no_address = 7;
inline constexpr uint8_t kc_net_unreachable = 9;
inline constexpr uint8_t kc_host_unreachable = 10;
inline constexpr uint8_t kc_proto_inactive = 11;
// A stream's peer refused the connection: nobody listens on its port.
inline constexpr uint8_t kc_no_listener = 12;
inline constexpr uint8_t kc_timeout = 13;
inline constexpr uint8_t kc_host_unknown = 14;
inline constexpr uint8_t kc_bad_response = 16;
inline constexpr uint8_t kc_bad_argument = 18;
inline constexpr uint8_t kc_end_of_receive = 19;
inline constexpr uint8_t kc_conn_reset = 20;
inline constexpr uint8_t kc_would_block = 21;
inline constexpr uint8_t kc_no_bound_address = 22;
inline constexpr uint8_t kc_no_descriptor = 23;
inline constexpr uint8_t kc_bad_call = 24;
inline constexpr uint8_t kc_cant_broadcast = 25;
inline constexpr uint8_t kc_not_established = 26;
inline constexpr uint8_t kc_icmp = 28;

// Socket types given to fn_connect (DX).
inline constexpr int16_t ktype_raw = 1;
inline constexpr int16_t ktype_dgram = 3;
inline constexpr int16_t ktype_stream = 4;

// fn_connect and fn_connect6 on a stream (DX ktype_stream) connect without waiting: AX
// conn_done when the connection stands, conn_underway when it is being made. Readiness to
// write reports that it ended; fn_connect on the descriptor again then says how (AX
// conn_done, or the failure: kc_no_listener, kc_timeout, kc_net_unreachable, ...).
// A stream's fn_read delivers what has arrived (kc_end_of_receive once the peer has
// closed and all is read, kc_conn_reset after a reset); its fn_write takes what the host
// has room for (AX the count, kc_would_block for none).
inline constexpr int32_t conn_done = 0;
inline constexpr int32_t conn_underway = 1;

// Transfer flags of fn_write, fn_writeto and fn_read (DX). A probe is a zero-length read
// that only asks whether a read would succeed.
inline constexpr uint16_t xfer_urgent = 0x01;
inline constexpr uint16_t xfer_peek = 0x02;
inline constexpr uint16_t xfer_dontroute = 0x08;
inline constexpr uint16_t xfer_probe = 0x40;
inline constexpr uint16_t xfer_broadcast = 0x80;

// fn_setopt selectors (SI, DI) and value size (CX) of the linger time, in milliseconds.
inline constexpr int16_t opt_linger_sel1 = 4;
inline constexpr int16_t opt_linger_sel2 = 2;
inline constexpr int16_t opt_linger_size = 4;

// Descriptors run from 0 to descriptor_count - 1; readiness masks have one bit each.
inline constexpr int descriptor_count = 32;

// Largest payload of one UDP datagram over IPv4; the kernel takes no larger one, over
// IPv6 neither.
inline constexpr int32_t datagram_max = 65507;

// Endpoint block of fn_connect, fn_writeto and fn_read: remote address (network order),
// remote and local port (host order), IP protocol number.
struct endpoint_block {
    uint32_t remote_addr;
    uint16_t remote_port;
    uint16_t local_port;
    uint8_t protocol;
};

// Endpoint block of an IPv6 descriptor (fn_connect6): remote address (network order), its
// scope (interface index, 0 for none), remote and local port (host order), IP protocol.
struct endpoint6_block {
    uint8_t remote_addr[16];
    uint32_t scope_id;
    uint16_t remote_port;
    uint16_t local_port;
    uint8_t protocol;
};

// Families of fn_lookup (DX) and of its records.
inline constexpr int16_t lookup_any = 0;
inline constexpr int16_t lookup_inet = 4;
inline constexpr int16_t lookup_inet6 = 6;

// One address of fn_lookup: an IPv4 address in the first 4 octets of addr, or an IPv6
// one with its scope; network order.
struct host_address {
    int16_t family;  // lookup_inet or lookup_inet6
    uint8_t addr[16];
    uint32_t scope_id;
};

// Detection: the kernel's handler carries this signature (without its NUL) this many
// bytes past its entry.
inline constexpr char signature[] = "TCPTSR";
inline constexpr uint16_t signature_offset = 3;

// The configuration record, read and written whole through the "$ipcust" device. Name
// fields are NUL-terminated when shorter than the field.
inline constexpr const char* config_device = "$ipcust";
inline constexpr int32_t config_size = 888;
inline constexpr int32_t config_host_name = 24;    // 64 bytes
inline constexpr int32_t config_domain_name = 88;  // 64 bytes
inline constexpr int32_t config_user_name = 152;   // 16 bytes
inline constexpr int32_t config_name_size = 64;
inline constexpr int32_t config_user_size = 16;

}  // namespace ostrel
