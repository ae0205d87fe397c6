// IPv6 literals: text to address (with a scope the kernel looks up) and back.
#include <cstdio>
#include <cstring>

#include "net/kernel_binding.h"
#include "net/socket.h"

namespace net {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A dotted IPv4 tail from p to end: exactly four decimal parts of 0-255 without leading
// zeros.
bool dotted_tail(const char* p, const char* end, uint8_t* out) {
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.') return false;
            ++p;
        }
        const char* start = p;
        unsigned v = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - start < 3) {
            v = v * 10u + static_cast<unsigned>(*p++ - '0');
        }
        if (p == start || v > 255 || (*start == '0' && p - start > 1)) return false;
        out[part] = static_cast<uint8_t>(v);
    }
    return p == end;
}

// The address part of a literal, text to end (exclusive), into out.
bool parse_address(const char* p, const char* end, uint8_t* out) {
    uint8_t tmp[16] = {};
    int tp = 0;
    int gap = -1;  // where "::" stands, in octets
    if (p != end && *p == ':') {
        if (end - p < 2 || p[1] != ':') return false;
        ++p;
    }
    const char* token = p;
    bool in_group = false;
    int digits = 0;
    unsigned value = 0;
    while (p != end) {
        char c = *p++;
        int h = hex_value(c);
        if (h >= 0) {
            if (++digits > 4) return false;
            value = (value << 4) | static_cast<unsigned>(h);
            in_group = true;
            continue;
        }
        if (c == ':') {
            token = p;
            if (!in_group) {
                if (gap >= 0) return false;
                gap = tp;
                continue;
            }
            if (p == end || tp + 2 > 16) return false;
            tmp[tp++] = static_cast<uint8_t>(value >> 8);
            tmp[tp++] = static_cast<uint8_t>(value);
            in_group = false;
            digits = 0;
            value = 0;
            continue;
        }
        if (c == '.' && tp + 4 <= 16 && dotted_tail(token, end, tmp + tp)) {
            tp += 4;
            in_group = false;
            break;
        }
        return false;
    }
    if (in_group) {
        if (tp + 2 > 16) return false;
        tmp[tp++] = static_cast<uint8_t>(value >> 8);
        tmp[tp++] = static_cast<uint8_t>(value);
    }
    if (gap >= 0) {
        if (tp == 16) return false;  // "::" stands for at least one group
        int moved = tp - gap;
        for (int i = 1; i <= moved; ++i) {
            tmp[16 - i] = tmp[gap + moved - i];
            tmp[gap + moved - i] = 0;
        }
        tp = 16;
    }
    if (tp != 16) return false;
    std::memcpy(out, tmp, sizeof tmp);
    return true;
}

}  // namespace

int16_t inet_pton6(const char* text, uint8_t* addr, uint32_t* scope_id) {
    if (text == nullptr || addr == nullptr) return 0;
    const char* percent = std::strchr(text, '%');
    const char* end = percent != nullptr ? percent : text + std::strlen(text);
    uint8_t parsed[16];
    if (!parse_address(text, end, parsed)) return 0;
    uint32_t scope = 0;
    if (percent != nullptr) {
        if (percent[1] == 0) return 0;
        scope = net_scope(percent + 1);
        if (scope == 0) {
            net_errno = NET_EADDRNOTAVAIL;
            return -1;
        }
    }
    std::memcpy(addr, parsed, sizeof parsed);
    if (scope_id != nullptr) *scope_id = scope;
    return 1;
}

char* inet_ntop6(const uint8_t* addr, char* buf, int16_t size) {
    if (addr == nullptr || buf == nullptr || size <= 0) return nullptr;
    unsigned groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = static_cast<unsigned>(addr[2 * i] << 8 | addr[2 * i + 1]);
    // The longest run of zero groups, two at least; the first of equal ones.
    int best = -1, best_len = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0) ++j;
        if (j - i > best_len && j - i >= 2) {
            best = i;
            best_len = j - i;
        }
        i = j;
    }
    char text[64];
    size_t n = 0;
    // An IPv4-mapped address keeps its IPv4 part dotted.
    bool mapped = best == 0 && best_len == 5 && groups[5] == 0xFFFFu;
    for (int i = 0; i < (mapped ? 6 : 8); ++i) {
        if (i == best) {
            n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "::"));
            i += best_len - 1;
            continue;
        }
        bool after_gap = best >= 0 && i == best + best_len;
        const char* sep = (i == 0 || after_gap) ? "" : ":";
        n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "%s%x", sep, groups[i]));
    }
    if (mapped) {
        std::snprintf(text + n, sizeof text - n, ":%u.%u.%u.%u", addr[12], addr[13], addr[14],
                      addr[15]);
    }
    if (std::strlen(text) >= static_cast<size_t>(size)) return nullptr;
    std::memcpy(buf, text, std::strlen(text) + 1);
    return buf;
}

}  // namespace net
