// Ostrel, the resident TCP/IP kernel, as the host provides it: kernel descriptors 0 to 31
// over POSIX sockets, reached through its software interrupt (ostrel_interrupt).
#pragma once
#include <cstdint>

#include "platform/intr.h"
#include "platform/ostrel_abi.h"

namespace platform {

// The kernel's interrupt handler.
void ostrel_interrupt(int_regs& regs);

// True when fd is a host socket that the kernel holds (file operations leave it alone).
bool ostrel_owns_fd(int fd);

// Keeps fd, a host datagram socket opened to learn whether the host carries IPv4, as the
// host socket of the first end point tied to the host: no socket is opened only to be
// closed again.
void ostrel_keep_spare(int fd);

// The kernel's configuration record (ostrel::config_size bytes), with every field that
// bytes begin to end (exclusive) overlap filled from the host: each field on first use.
uint8_t* ostrel_ipconfig(int32_t begin, int32_t end);

// The local host's name as the kernel knows it: the record's host-name field.
void ostrel_local_name(char* buf, int32_t size);

// Descriptor table operations (ostrel_desc.cpp), also used by the dispatcher.
void ostrel_fail(int_regs& regs, uint8_t code, uint8_t icmp = 0);
void ostrel_fail_errno(int_regs& regs, int err);

}  // namespace platform
