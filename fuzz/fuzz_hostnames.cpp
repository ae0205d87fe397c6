// Address texts and host names: inet_addr against a model of its rules (model_inet_addr), inet_ntoa,
// inet_netof, inet_lnaof and inet_makeaddr against their rules, the host and domain name
// setters and getters of the configuration record, and the lookups by name and address
// with the agent paths of both programs (agentfetch's resolve_agent, the shell's agent
// command, which both refuse a dotted text whose parts do not fit their bytes), for plain
// texts against the model and for the other forms of the agent syntax against its split.
// Lookups go to a resolver stub set in the socket layer's resolver entries: the machine's
// resolver, and so DNS, is never asked (nor is a name over udp6 or tcp6 looked up).
// Input: a text (up to the first zero byte), then bytes for the numbers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "fetch/agentfetch.h"
#include "fuzz/agent_text_checks.h"
#include "net/hostlookup.h"
#include "net/socket.h"
#include "shell/setcmds.h"
#include "shell/settings.h"

namespace {

FILE* null_stream = nullptr;
char saved_host[64];
char saved_domain[64];

// A broken rule ends the run (libFuzzer keeps the input).
void require(bool ok) {
    if (!ok) std::abort();
}

// What the stub last answered, for checking the host entry.
uint32_t stub_address = 0;
std::size_t stub_name_len = 0;

// A name resolves to an address made from its text, or to none for some; the name
// buffer gets the text as the kernel would write it, unterminated when it fills it.
uint32_t stub_resolve(const char* name, char* buf, int16_t size) {
    uint32_t hash = 2166136261u;
    for (const char* p = name; *p != '\0'; ++p) {
        hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
    }
    std::size_t n = std::strlen(name);
    std::size_t room = size > 0 ? static_cast<std::size_t>(size) : 0;
    std::memcpy(buf, name, n < room ? n : room);
    if (n < room) buf[n] = '\0';
    stub_name_len = n;
    stub_address = hash % 4 == 0 ? 0 : hash;
    return stub_address;
}

int16_t stub_resolve_addr(uint32_t address, char* buf, int16_t size) {
    if (address % 3 == 0 || size <= 0) return -1;
    std::memset(buf, 'h', static_cast<std::size_t>(size));  // a name that fills the buffer
    return 0;
}

uint32_t wire(uint32_t host_order) {
    uint8_t b[4] = {static_cast<uint8_t>(host_order >> 24), static_cast<uint8_t>(host_order >> 16),
                    static_cast<uint8_t>(host_order >> 8), static_cast<uint8_t>(host_order)};
    uint32_t out;
    std::memcpy(&out, b, 4);
    return out;
}

uint32_t host_order(uint32_t wire_value) {
    uint8_t b[4];
    std::memcpy(b, &wire_value, 4);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// inet_addr's rules: up to four decimal parts, one to three dots, the text used up.
uint32_t model_inet_addr(const char* text) {
    uint32_t result = 0, mask = 0xFFFFFFFFu;
    int shift = 32, dots = 0;
    const char* p = text;
    for (;;) {
        if (!digit(*p)) return 0xFFFFFFFFu;
        uint32_t v = 0;
        while (digit(*p)) v = v * 10u + static_cast<uint32_t>(*p++ - '0');
        shift = *p == '\0' ? 0 : shift - 8;
        result |= shift >= 32 ? 0 : (v & mask) << shift;
        mask >>= 8;
        if (*p != '.') break;
        ++p;
        if (++dots == 4) break;
    }
    if (dots < 1 || dots > 3 || *p != '\0') return 0xFFFFFFFFu;
    return wire(result);
}

// The front ends take a dotted text only when printing its address gives back the parts
// as typed (leading zeros aside): the last part as the number of the bytes it fills.
bool model_parts_fit(const std::string& text, uint32_t wire_address) {
    uint32_t h = host_order(wire_address);
    std::size_t parts = 1;
    for (char c : text) parts += c == '.' ? 1 : 0;
    std::string canonical;
    for (std::size_t i = 0; i + 1 < parts; i++) {
        canonical += std::to_string((h >> (24 - 8 * i)) & 0xFFu) + ".";
    }
    uint32_t last_mask = parts == 4 ? 0xFFu : parts == 3 ? 0xFFFFu : 0xFFFFFFu;
    canonical += std::to_string(h & last_mask);
    std::string typed;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        std::size_t zeros = part.find_first_not_of('0');
        typed += zeros == std::string::npos ? "0" : part.substr(zeros);
        if (end < text.size()) typed += ".";
        start = end + 1;
    }
    return typed == canonical;
}

void check_numbers(uint32_t a, uint32_t b) {
    char expect[16];
    uint8_t o[4];
    std::memcpy(o, &a, 4);
    std::snprintf(expect, sizeof expect, "%d.%d.%d.%d", o[0], o[1], o[2], o[3]);
    require(std::strcmp(net::inet_ntoa(a), expect) == 0);
    require(net::inet_addr(expect) == a);  // the dotted text reads back as the address

    uint32_t h = host_order(a);
    uint32_t netof = (h >> 31) == 0 ? h >> 24 : (h >> 30) == 2 ? h >> 16 : h >> 8;
    uint32_t lnaof = (h >> 31) == 0 ? h & 0xFFFFFFu : (h >> 30) == 2 ? h & 0xFFFFu : h & 0xFFu;
    require(net::inet_netof(a) == netof && net::inet_lnaof(a) == lnaof);

    int32_t network = static_cast<int32_t>(b);
    uint32_t n = static_cast<uint32_t>(network);
    uint32_t made = network < 128 ? n << 24 : network < 65536 ? n << 16 : n << 8;
    require(net::inet_makeaddr(network, h) == wire(made | h));
    uint16_t half = static_cast<uint16_t>(b);
    require(net::htonl(net::htonl(a)) == a && net::htons(net::htons(half)) == half);
    require(net::htonl(h) == a);
}

// The text as host and domain name: at most 63 characters are stored, read back bounded.
void check_names(const char* text, uint8_t length) {
    const std::size_t want = strnlen(text, 63);
    const auto stored = static_cast<int16_t>(want);
    require(net::sethostname(text) == stored);
    char buf[80];
    std::memset(buf, 'x', sizeof buf);
    const auto len = static_cast<int16_t>(length % 70);
    const int16_t got = net::gethostname(buf, len);
    require(got == (stored < len ? stored : len));
    require(std::memcmp(buf, text, static_cast<std::size_t>(got)) == 0);
    for (int16_t i = got; i < len; ++i) require(buf[i] == '\0');
    for (std::size_t i = static_cast<std::size_t>(len); i < sizeof buf; ++i) require(buf[i] == 'x');

    require(net::setdomainname(text) == stored);
    char host[64] = {};
    require(net::gethostname(host, 63) == stored);
    char domain[64] = {};
    require(net::getdomainname(domain, 63) == stored);
    require(std::strncmp(domain, text, want) == 0);
    net::sethostname(saved_host);
    net::setdomainname(saved_domain);
}

bool terminated(const char* name) {
    const auto room = static_cast<std::size_t>(net::host_name_size);
    return strnlen(name, room) < room;
}

void check_lookups(const char* text, uint32_t address) {
    const net::hostent* e = net::gethostbyname(text);
    require((e == nullptr) == (stub_address == 0));
    if (e != nullptr) {
        require(e->h_length == 4 && e->h_addrtype == net::family_inet && e->h_addr != nullptr);
        require(std::memcmp(e->h_addr, &stub_address, 4) == 0);
        require(terminated(e->h_name));
        require(e->h_aliases != nullptr && e->h_aliases[0] == nullptr);
    }
    e = net::gethostbyaddr(address);
    require(e == nullptr || terminated(e->h_name));
}

bool letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The agent argument of agentfetch and of the shell's agent command.
void check_agents(const char* text) {
    // Only a plain text (no transport, port or IPv6 literal) means what it always meant.
    if (std::strchr(text, ':') != nullptr || text[0] == '[') return;
    snmp_agent agent{AGENT_UDP, {9, 9, 9, 9}, 0, 161};
    int rc = resolve_agent(text, &agent, null_stream);
    const uint8_t* address = agent.address;
    const bool by_name = letter(text[0]);
    uint32_t model = by_name ? stub_address : model_inet_addr(text);
    // A dotted text whose parts the helper folds into another address is refused.
    bool ok = by_name ? model != 0 : model != 0xFFFFFFFFu && model_parts_fit(text, model);
    require(rc == (ok ? 0 : 1));
    require(!ok || std::memcmp(address, &model, 4) == 0);

    shell_state state;
    settings_init(&state);
    const uint8_t before[4] = {1, 2, 3, 4};
    std::memcpy(state.settings.agent.address, before, 4);
    cmd_agent(&state.settings, text);
    // The entry's or the text's address, or unchanged when it is refused.
    const void* want = ok ? static_cast<const void*>(&model) : before;
    require(std::memcmp(state.settings.agent.address, want, 4) == 0);
}

// What resolve_agent wrote to its error stream, and its status.
int resolve_with_message(const char* text, snmp_agent* agent, std::string* message) {
    char* buf = nullptr;
    size_t size = 0;
    FILE* err = open_memstream(&buf, &size);
    require(err != nullptr);
    int rc = resolve_agent(text, agent, err);
    std::fclose(err);
    message->assign(buf, size);
    std::free(buf);
    return rc;
}

// The other forms (a transport, a port, an IPv6 literal): the split decides; an IPv4
// address part means what it means alone, an IPv6 literal reads back as itself, and a
// refused text says so and changes nothing, in agentfetch and in the shell alike.
void check_agent_forms(const char* text) {
    if (std::strchr(text, ':') == nullptr && text[0] != '[') return;  // check_agents' part
    agent_text parts{};
    const bool fits = agent_text_checks::check_split(text, &parts);
    // A name over IPv6 is looked up by the machine's resolver, which a fuzz run never asks.
    if (fits && parts.form == AGENT_HOST_NAME && agent_transport_ipv6(parts.transport)) return;
    const snmp_agent before{AGENT_TCP6, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 7, 9};
    snmp_agent agent = before;
    std::string message;
    const int rc = resolve_with_message(text, &agent, &message);
    const std::string convert = std::string("couldn't convert ") + text + "\n";
    const std::string unknown = std::string("couldn't get address for ") + text + "\n";
    require(rc == 0 || rc == 1);
    require(rc == 0 ? message.empty() : message == convert || message == unknown);
    require(rc == 0 || agent_same(agent, before));
    if (!fits) require(rc == 1 && message == convert);
    if (rc == 0) {
        require(fits && agent.transport == parts.transport && agent.port == parts.port);
        static const uint8_t zeros[12] = {};
        if (parts.form == AGENT_HOST_IPV6) {
            // Written out and read again, the address is the same (the scope aside).
            char written[64];
            uint8_t back[16];
            require(net::inet_ntop6(agent.address, written, sizeof written) != nullptr);
            require(net::inet_pton6(written, back, nullptr) == 1);
            require(std::memcmp(back, agent.address, sizeof back) == 0);
            require(std::strchr(parts.host, '%') != nullptr || agent.scope_id == 0);
        } else {
            require(agent.scope_id == 0 && std::memcmp(agent.address + 4, zeros, 12) == 0);
        }
    }
    if (fits && !agent_transport_ipv6(parts.transport)) {
        // The address part as a plain text would be read.
        // (resolve_agent asked the stub for a name: stub_address is its answer.)
        const bool by_name = letter(parts.host[0]);
        const uint32_t model = by_name ? stub_address : model_inet_addr(parts.host);
        bool ok = by_name ? model != 0 : model != 0xFFFFFFFFu && model_parts_fit(parts.host, model);
        require(rc == (ok ? 0 : 1));
        require(!ok || std::memcmp(agent.address, &model, 4) == 0);
    }

    shell_state state;
    settings_init(&state);
    state.settings.agent = before;
    cmd_agent(&state.settings, text);
    require(agent_same(state.settings.agent, rc == 0 ? agent : before));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    net::resolve_name = stub_resolve;
    net::resolve_addr = stub_resolve_addr;
    null_stream = std::fopen("/dev/null", "w");
    FILE* err = std::fopen("/dev/null", "w");
    require(null_stream != nullptr && err != nullptr);
    stderr = err;  // the shell's diagnostics; sanitizer reports write to the descriptor
    require(net::gethostname(saved_host, 63) >= 0 && net::getdomainname(saved_domain, 63) >= 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    std::size_t text_len = zero ? static_cast<std::size_t>(zero - data) : size;
    std::string text(reinterpret_cast<const char*>(data), text_len);
    uint8_t rest[9] = {};
    std::size_t after = zero ? text_len + 1 : size;
    std::memcpy(rest, data + after, size - after < sizeof rest ? size - after : sizeof rest);
    uint32_t a, b;
    std::memcpy(&a, rest, 4);
    std::memcpy(&b, rest + 4, 4);

    require(net::inet_addr(text.c_str()) == model_inet_addr(text.c_str()));
    check_numbers(a, b);
    check_numbers(model_inet_addr(text.c_str()), b);
    check_names(text.c_str(), rest[8]);
    check_lookups(text.c_str(), a);
    check_agents(text.c_str());
    check_agent_forms(text.c_str());
    return 0;
}
