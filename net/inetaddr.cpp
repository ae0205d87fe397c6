// Dotted addresses, address classes and byte order.
#include <bit>
#include <cstdio>

#include "net/socket.h"

namespace net {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr uint32_t all_ones = 0xFFFFFFFFu;

}  // namespace

uint16_t htons(uint16_t value) {
    if constexpr (std::endian::native == std::endian::big) return value;
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t htonl(uint32_t value) {
    if constexpr (std::endian::native == std::endian::big) return value;
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Up to four decimal parts separated by dots; a last part fills all the bytes below the
// ones before it, and a part too large for its byte spills into the bytes above.
uint32_t inet_addr(const char* text) {
    if (text == nullptr) return all_ones;
    uint32_t result = 0, mask = all_ones;
    int shift = 32, dots = 0;
    const char* p = text;
    for (;;) {
        if (!is_digit(*p)) return all_ones;
        uint32_t v = 0;
        while (is_digit(*p)) v = v * 10u + static_cast<uint32_t>(*p++ - '0');
        shift = *p == '\0' ? 0 : shift - 8;
        result |= (v & mask) << shift;
        mask >>= 8;
        if (*p != '.') break;
        ++dots;
        ++p;
        if (dots == 4) break;
    }
    if (dots < 1 || dots > 3 || *p != '\0') return all_ones;
    return htonl(result);
}

char* inet_ntoa(uint32_t address) {
    static char text[16];
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

uint32_t inet_netof(uint32_t address) {
    uint32_t a = htonl(address);
    if ((a & 0x80000000u) == 0) return a >> 24;
    if ((a & 0xC0000000u) == 0x80000000u) return a >> 16;
    return a >> 8;
}

uint32_t inet_lnaof(uint32_t address) {
    uint32_t a = htonl(address);
    if ((a & 0x80000000u) == 0) return a & 0x00FFFFFFu;
    if ((a & 0xC0000000u) == 0x80000000u) return a & 0x0000FFFFu;
    return a & 0x000000FFu;
}

uint32_t inet_makeaddr(int32_t network, uint32_t host) {
    uint32_t net = static_cast<uint32_t>(network);
    uint32_t addr;
    if (network < 128)
        addr = net << 24;
    else if (network < 65536)
        addr = net << 16;
    else
        addr = net << 8;
    return htonl(addr | host);
}

}  // namespace net
