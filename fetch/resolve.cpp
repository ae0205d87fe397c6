// The agent argument: a host name when it starts with a letter, else a dotted address.
#include <cstring>
#include "fetch/agentfetch.h"
#include "net/socket.h"

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int resolve_name(const char* text, uint8_t address[4], FILE* err) {
    const net::hostent* entry = net::gethostbyname(text);
    if (entry == nullptr || entry->h_addr == nullptr || entry->h_length <= 0) {
        std::fprintf(err, "couldn't get address for %s\n", text);
        return 1;
    }
    std::memset(address, 0, 4);
    std::size_t n = entry->h_length < 4 ? static_cast<std::size_t>(entry->h_length) : 4;
    std::memcpy(address, entry->h_addr, n);
    return 0;
}

}  // namespace

int resolve_agent(const char* text, uint8_t address[4], FILE* err) {
    if (is_letter(text[0])) {
        return resolve_name(text, address, err);
    }
    // All ones is the conversion's failure value, so 255.255.255.255 is refused too.
    uint32_t value = net::inet_addr(text);
    if (value == 0xFFFFFFFFu) {
        std::fprintf(err, "couldn't convert %s\n", text);
        return 1;
    }
    std::memcpy(address, &value, 4);
    return 0;
}
