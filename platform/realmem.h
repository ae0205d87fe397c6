// A view of real-mode memory as the DOS programs see it: the interrupt vector table at
// linear address 0 and the bytes the vectors point at. On the host only a few blocks
// exist; everything else reads as unmapped.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// One mapped range of linear (segment * 16 + offset) addresses.
struct mem_block {
    uint32_t base;
    std::vector<uint8_t> bytes;
};

struct realmem {
    std::vector<mem_block> blocks;
};

// Reads the byte at seg:off; false when nothing is mapped there.
bool peek(const realmem& mem, uint16_t seg, uint16_t off, uint8_t& out);

// Reads n bytes from seg:off on into out, the offset wrapping within the segment (never
// carrying into it), each byte as peek reads it; false when any of them is unmapped.
bool peek_bytes(const realmem& mem, uint16_t seg, uint16_t off, uint16_t n, uint8_t* out);

// Reads the far address (offset, then segment) stored for vector v at linear 4 * v.
bool read_vector(const realmem& mem, uint8_t v, uint16_t& seg, uint16_t& off);

// Stores seg:off as vector v in the vector-table block (which must cover linear 0-1023).
void write_vector(realmem& mem, uint8_t v, uint16_t seg, uint16_t off);

// Makes a view with a zeroed 1024-byte vector table and nothing else.
realmem make_realmem();

// Maps bytes at seg:off (linear address seg * 16 + off).
void map_bytes(realmem& mem, uint16_t seg, uint16_t off, const std::vector<uint8_t>& bytes);

// The host's view, built on first use. The kernel is installed at host_kernel_vector
// when the host has working IPv4 datagram sockets; otherwise no vector leads to it.
inline constexpr uint8_t host_kernel_vector = 0x61;
const realmem& host_memory();

}  // namespace platform
