// agent_text_split: the agent text's transport, address and port.
#include "snmp/transport/agent_text.h"

#include <cstring>
#include "platform/util/c_locale.h"
#include "snmp/names/names.h"

namespace {

constexpr uint16_t SNMP_PORT = 161;

struct transport_name {
    const char* prefix;  // with its colon
    agent_transport transport;
};

constexpr transport_name transports[] = {
    {"udp:", AGENT_UDP},
    {"tcp:", AGENT_TCP},
    {"udp6:", AGENT_UDP6},
    {"tcp6:", AGENT_TCP6},
};

// The transport the text begins with (its prefix skipped), if any; case is not looked at.
bool take_transport(const char*& text, agent_transport* t) {
    for (const transport_name& n : transports) {
        std::size_t len = std::strlen(n.prefix);
        if (platform::ascii_case_equal_n(text, n.prefix, len)) {
            text += len;
            *t = n.transport;
            return true;
        }
    }
    return false;
}

// A port: decimal digits only, 1 to 65535.
bool take_port(const char* text, uint16_t* port) {
    if (*text == '\0') return false;
    uint32_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > 65535) return false;
    }
    if (value == 0) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

bool copy_host(const char* from, std::size_t len, agent_text* out) {
    if (len == 0 || len >= AGENT_HOST_MAX) return false;
    std::memcpy(out->host, from, len);
    out->host[len] = '\0';
    return true;
}

std::size_t colons(const char* text) {
    std::size_t n = 0;
    for (const char* p = text; *p != '\0'; ++p) n += *p == ':' ? 1 : 0;
    return n;
}

// The characters an IPv6 literal is made of, up to its %scope (the scope is the host
// layer's to know).
bool ipv6_literal(const char* host) {
    const char* p = host;
    for (; *p != '\0' && *p != '%'; ++p) {
        bool hex = (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F');
        if (!hex && *p != ':' && *p != '.') return false;
    }
    return p != host && (*p != '%' || p[1] != '\0');
}

// [ADDRESS] or [ADDRESS]:PORT.
bool take_bracketed(const char* text, agent_text* out) {
    const char* close = std::strchr(text, ']');
    if (close == nullptr) return false;
    if (!copy_host(text + 1, static_cast<std::size_t>(close - text - 1), out)) return false;
    if (close[1] == '\0') return true;
    return close[1] == ':' && take_port(close + 2, &out->port);
}

// ADDRESS or ADDRESS:PORT for a dotted address or a host name.
bool take_host_port(const char* text, agent_text* out) {
    const char* colon = std::strchr(text, ':');
    std::size_t len = colon == nullptr ? std::strlen(text) : static_cast<std::size_t>(colon - text);
    if (!copy_host(text, len, out)) return false;
    return colon == nullptr || take_port(colon + 1, &out->port);
}

}  // namespace

bool agent_same(const snmp_agent& a, const snmp_agent& b) {
    return a.transport == b.transport && a.port == b.port && a.scope_id == b.scope_id &&
           std::memcmp(a.address, b.address, sizeof a.address) == 0;
}

bool agent_transport_ipv6(agent_transport t) {
    return t == AGENT_UDP6 || t == AGENT_TCP6;
}

bool agent_transport_stream(agent_transport t) {
    return t == AGENT_TCP || t == AGENT_TCP6;
}

bool agent_text_split(const char* text, agent_text* out) {
    std::memset(out, 0, sizeof *out);
    out->port = SNMP_PORT;
    agent_transport t = AGENT_UDP;
    const bool named = take_transport(text, &t);
    bool ipv6 = false;
    bool ok = false;
    if (*text == '[') {
        ipv6 = true;
        ok = take_bracketed(text, out);
    } else if (colons(text) >= 2) {
        ipv6 = true;  // a bare IPv6 literal: its colons are its own, no port follows
        ok = copy_host(text, std::strlen(text), out);
    } else {
        ok = take_host_port(text, out);
    }
    if (!ok || (ipv6 && !ipv6_literal(out->host))) return false;
    if (ipv6 && !named) t = AGENT_UDP6;
    // An IPv6 literal needs an IPv6 transport.
    if (ipv6 && !agent_transport_ipv6(t)) return false;
    out->transport = t;
    out->form = ipv6                      ? AGENT_HOST_IPV6
                : is_letter(out->host[0]) ? AGENT_HOST_NAME
                                          : AGENT_HOST_DOTTED;
    // An IPv4 address cannot be reached over an IPv6 transport.
    if (out->form == AGENT_HOST_DOTTED && agent_transport_ipv6(t)) return false;
    out->plain = !named && !ipv6 && std::strchr(text, ':') == nullptr;
    return true;
}
