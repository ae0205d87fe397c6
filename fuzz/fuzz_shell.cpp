// The shell's command loop fed arbitrary input: lines are read with the shell's own line
// reader from the input bytes and carried out one by one, as typed at the prompt, until
// a line ends the shell. Nothing reaches the network: host names go to a resolver stub
// (never the machine's resolver), and every query command runs with the agent 0.0.0.0,
// so it stops at its own checks. After each line the settings must obey their rules:
// the community is a terminated text of at most 15 characters and holds what a community
// command gave it (a longer name refused or cut); timeout and retry hold the number
// their argument reads as.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "net/hostlookup.h"
#include "shell/lineio.h"
#include "shell/parser.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// A broken rule ends the run (libFuzzer keeps the input).
void require(bool ok) {
    if (!ok) std::abort();
}

uint32_t text_hash(const char* text) {
    uint32_t hash = 2166136261u;
    for (const char* p = text; *p != '\0'; ++p) {
        hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
    }
    return hash;
}

// Names resolve to an address made from their text, or to none (0) for some.
uint32_t stub_resolve(const char* name, char* buf, int16_t size) {
    uint32_t hash = text_hash(name);
    if (size > 0) {
        std::size_t n = std::strlen(name);
        std::size_t room = static_cast<std::size_t>(size);
        std::memcpy(buf, name, n < room ? n : room);  // not terminated when it fills buf
        if (n < room) buf[n] = '\0';
    }
    return hash % 3 == 0 ? 0 : hash;
}

int16_t stub_resolve_addr(uint32_t, char*, int16_t) {
    return -1;
}

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The number an argument reads as (atoi rule), or false when it needs more than 16 bits.
bool reads_as(const char* text, long* value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (v <= 100000) v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return *value >= INT16_MIN && *value <= INT16_MAX;
}

// The argument as the shell's parser defines it: after the first blank, white space
// skipped; null when nothing remains.
const char* argument_of(const char* line) {
    const char* blank = std::strchr(line, ' ');
    if (blank == nullptr) return nullptr;
    const char* arg = blank + 1;
    while (is_white(*arg)) ++arg;
    return *arg != '\0' ? arg : nullptr;
}

void check_settings(const shell_state& before, const shell_state& after, const char* line) {
    const shell_settings& s = after.settings;
    const std::size_t room = COMMUNITY_SIZE;
    require(strnlen(s.community, room) < room);
    const char* arg = argument_of(line);
    long value = 0;
    switch (line[0]) {
    case 'c': {
        bool unchanged = std::strcmp(s.community, before.settings.community) == 0;
        if (arg == nullptr) {
            require(unchanged);
        } else if (std::strlen(arg) < room) {
            require(std::strcmp(s.community, arg) == 0);
        } else {
            // A name too long for the field is refused or cut, never written past it.
            require(unchanged || std::strncmp(s.community, arg, room - 1) == 0);
        }
        break;
    }
    case 't': require(arg == nullptr || !reads_as(arg, &value) || s.timeout == value); break;
    case 'r': require(arg == nullptr || !reads_as(arg, &value) || s.retries == value); break;
    default: break;
    }
    require(line[0] == 't' || s.timeout == before.settings.timeout);
    require(line[0] == 'r' || s.retries == before.settings.retries);
    require(line[0] == 'a' || line[0] == 'g' ||
            std::memcmp(s.agent, before.settings.agent, sizeof s.agent) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    net::resolve_name = stub_resolve;
    net::resolve_addr = stub_resolve_addr;
    // The shell's output and diagnostics would flood the log; the fuzzer's own output does
    // not go through these stream variables, and sanitizer reports write to the descriptor.
    FILE* out = std::fopen("/dev/null", "w");
    FILE* err = std::fopen("/dev/null", "w");
    if (out == nullptr || err == nullptr) std::abort();
    stdout = out;
    stderr = err;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (size == 0 || in == nullptr) {
        if (in) std::fclose(in);
        return 0;
    }
    shell_state state;
    settings_init(&state);
    char line[LINE_BUF_SIZE];
    for (;;) {
        line_status status = read_line(in, line);
        if (status == LINE_END || status == LINE_ERROR) break;
        if (status == LINE_TOO_LONG) continue;
        require(std::memchr(line, '\0', LINE_BUF_SIZE) != nullptr);
        // Queries run without an agent: they must stop before anything is sent.
        if (line[0] == 'q' || line[0] == 'm' || line[0] == 'n') {
            std::memset(state.settings.agent, 0, sizeof state.settings.agent);
        }
        char copy[LINE_BUF_SIZE];
        std::memcpy(copy, line, sizeof copy);
        shell_state before = state;
        if (shell_line(&state, line)) break;
        check_settings(before, state, copy);
    }
    std::fclose(in);
    return 0;
}
