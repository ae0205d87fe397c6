// Feeds arbitrary text to the IPv6 literal parser. Without a scope its verdict and its
// address equal the C library's inet_pton; an address it reads is written back by
// inet_ntop6 into a text that reads as the same address, and no text longer than the
// buffer comes out. With a scope the kernel's lookup of the interface decides.
#include "net/socket.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;
    uint8_t addr[16];
    std::memset(addr, 0xEE, sizeof addr);
    uint32_t scope = 12345;
    int16_t rc = net::inet_pton6(text.c_str(), addr, &scope);
    check(rc == 1 || rc == 0 || rc == -1);
    if (rc != 1) {
        for (uint8_t b : addr) check(b == 0xEE);
        check(scope == 12345);
    }
    if (text.find('%') == std::string::npos) {
        in6_addr host{};
        int want = ::inet_pton(AF_INET6, text.c_str(), &host);
        check(rc == want);
        if (rc == 1) check(std::memcmp(addr, &host, 16) == 0 && scope == 0);
    }
    if (rc != 1) return 0;
    char out[46];
    check(net::inet_ntop6(addr, out, sizeof out) == out);
    check(std::strlen(out) < sizeof out);
    uint8_t again[16];
    check(net::inet_pton6(out, again, nullptr) == 1);
    check(std::memcmp(addr, again, 16) == 0);
    // Exactly as long as the text needs, and one short.
    auto need = static_cast<int16_t>(std::strlen(out) + 1);
    char tight[46];
    check(net::inet_ntop6(addr, tight, need) == tight && std::strcmp(tight, out) == 0);
    check(net::inet_ntop6(addr, tight, static_cast<int16_t>(need - 1)) == nullptr);
    return 0;
}
