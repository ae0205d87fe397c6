// Real-mode memory as the DOS programs see it: mapped blocks read byte by byte, the vector
// table, and the host's own view, in which the kernel's entry carries its signature at the
// vector the socket layer's detection finds.
#include "platform/realmem.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/intr.h"
#include "platform/ostrel.h"
#include "platform/test_reset.h"

namespace platform {

namespace {

uint32_t linear(uint16_t seg, uint16_t off) {
    return (static_cast<uint32_t>(seg) << 4) + off;
}

const mem_block* block_at(const realmem& mem, uint32_t addr) {
    for (const mem_block& b : mem.blocks) {
        if (addr >= b.base && addr - b.base < b.bytes.size()) return &b;
    }
    return nullptr;
}

// Whether peek reads every byte of linear addresses addr to addr + n - 1 from b, the first
// block that holds addr: b holds them all and no block before it holds any of them.
bool holds_span(const realmem& mem, const mem_block& b, uint32_t addr, uint32_t n) {
    if (addr + n > b.base + b.bytes.size()) return false;
    for (const mem_block* before = mem.blocks.data(); before != &b; ++before) {
        if (before->base < addr + n && addr < before->base + before->bytes.size()) return false;
    }
    return true;
}

// The socket that answers the question becomes the kernel's first host socket.
bool host_has_ipv4_datagrams() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ostrel_keep_spare(fd);
    return true;
}

// Where the host view puts its handlers: the BIOS's dummy IRET, and the kernel's entry,
// a near jump over the signature followed by an IRET.
constexpr uint16_t iret_seg = 0xF000, iret_off = 0xFF53;
constexpr uint16_t kernel_seg = 0x0E00, kernel_off = 0x0000;
bool kernel_mapped = false;  // the host view leads to the kernel

realmem build_host_memory() {
    realmem mem = make_realmem();
    map_bytes(mem, iret_seg, iret_off, {0xCF});
    // Every vector to the IRET: the first entry written, then copied over the table, the
    // copy doubling each time.
    std::vector<uint8_t>& table = mem.blocks.front().bytes;
    write_vector(mem, 0, iret_seg, iret_off);
    for (size_t filled = 4; filled < table.size(); filled *= 2) {
        std::memcpy(table.data() + filled, table.data(), std::min(filled, table.size() - filled));
    }
    if (host_has_ipv4_datagrams()) {
        // jmp +6; the signature; iret
        std::vector<uint8_t> entry(ostrel::signature_offset + 7, 0xCF);
        entry[0] = 0xE9;
        entry[1] = 6;
        entry[2] = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            entry[ostrel::signature_offset + i] = static_cast<uint8_t>(ostrel::signature[i]);
        }
        map_bytes(mem, kernel_seg, kernel_off, entry);
        write_vector(mem, host_kernel_vector, kernel_seg, kernel_off);
        set_int_handler(host_kernel_vector, ostrel_interrupt);
        kernel_mapped = true;
    }
    return mem;
}

}  // namespace

bool peek(const realmem& mem, uint16_t seg, uint16_t off, uint8_t& out) {
    uint32_t addr = linear(seg, off);
    const mem_block* b = block_at(mem, addr);
    if (b == nullptr) return false;
    out = b->bytes[addr - b->base];
    return true;
}

bool peek_bytes(const realmem& mem, uint16_t seg, uint16_t off, uint16_t n, uint8_t* out) {
    if (n == 0) return true;
    uint32_t addr = linear(seg, off);
    const mem_block* b = block_at(mem, addr);
    if (b == nullptr) return false;
    // Without a wrap, and within that block, the bytes are one copy.
    if (off + uint32_t{n} <= 0x10000u && holds_span(mem, *b, addr, n)) {
        std::memcpy(out, b->bytes.data() + (addr - b->base), n);
        return true;
    }
    for (uint16_t i = 0; i < n; ++i) {
        if (!peek(mem, seg, static_cast<uint16_t>(off + i), out[i])) return false;
    }
    return true;
}

bool read_vector(const realmem& mem, uint8_t v, uint16_t& seg, uint16_t& off) {
    uint8_t bytes[4];
    if (!peek_bytes(mem, 0, static_cast<uint16_t>(v * 4), 4, bytes)) return false;
    off = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    seg = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
    return true;
}

void write_vector(realmem& mem, uint8_t v, uint16_t seg, uint16_t off) {
    for (mem_block& b : mem.blocks) {
        if (b.base != 0 || b.bytes.size() < 1024) continue;
        b.bytes[v * 4u] = static_cast<uint8_t>(off);
        b.bytes[v * 4u + 1] = static_cast<uint8_t>(off >> 8);
        b.bytes[v * 4u + 2] = static_cast<uint8_t>(seg);
        b.bytes[v * 4u + 3] = static_cast<uint8_t>(seg >> 8);
        return;
    }
}

realmem make_realmem() {
    realmem mem;
    mem.blocks.reserve(4);  // the table and the few blocks a view maps
    mem.blocks.push_back(mem_block{0, std::vector<uint8_t>(1024, 0)});
    return mem;
}

void map_bytes(realmem& mem, uint16_t seg, uint16_t off, const std::vector<uint8_t>& bytes) {
    mem.blocks.push_back(mem_block{linear(seg, off), bytes});
}

const realmem& host_memory() {
    static const realmem mem = build_host_memory();
    return mem;
}

void reset_host_memory() {
    if (kernel_mapped) set_int_handler(host_kernel_vector, ostrel_interrupt);
}

}  // namespace platform
