// The shell's command loop fed arbitrary input: lines are read with the shell's own line
// reader from the input bytes and carried out one by one, as typed at the prompt, until
// a line ends the shell. Nothing reaches the network: host names go to a resolver stub
// (never the machine's resolver), and every query command runs with the agent 0.0.0.0,
// so it stops at its own checks, and fails, as an unknown command fails. After each line
// the settings must obey their rules:
// the community is a terminated text of at most 15 characters and holds what a community
// command gave it (a longer name refused or cut); timeout and retry hold the number
// their argument reads as. A key line gets the rest of its line as the passphrase.
//
// Fed from memory, with the output going nowhere without a system call, keys made by a
// cheap stand-in and the first LINES_PER_INPUT lines carried out, so that a run reaches
// tens of thousands of inputs a second.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "net/hostlookup.h"
#include "shell/command_table.h"
#include "shell/lineio.h"
#include "shell/parser.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/v3cmds.h"
#include "snmp/snmperr.h"
#include "snmp/crypto/usm.h"

namespace {

// Lines of an input carried out; the rest is passed over. The settings are a handful of
// fields, reached in a few lines each, so longer runs of commands find nothing more and
// would only slow every input down as the fuzzer's inputs grow.
constexpr int LINES_PER_INPUT = 64;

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

// The checks of the library's key functions, with a key made of the passphrase's hash
// instead of a digest over a million octets. The passphrase is the rest of the line.
int16_t stub_key(usm_key* key, int16_t key_len, const char* passphrase, std::size_t len) {
    require(passphrase != nullptr && std::memchr(passphrase, '\0', len) == nullptr &&
            passphrase[len] == '\0');
    if (key_len <= 0) return USM_ERR_NO_PROTOCOL;
    if (len < USM_PASSPHRASE_MIN) return USM_ERR_SHORT_PASSPHRASE;
    uint32_t hash = text_hash(passphrase);
    std::memset(key->octets, static_cast<int>(hash & 0xff), sizeof key->octets);
    key->len = key_len;
    return SNMP_OK;
}

int16_t stub_auth_key(v3_user* user, int16_t auth, const char* passphrase, std::size_t len) {
    int16_t rc = stub_key(&user->auth_ku, usm_auth_key_len(auth), passphrase, len);
    if (rc == SNMP_OK) user->auth = auth;
    return rc;
}

int16_t stub_priv_key(v3_user* user, int16_t priv, const char* passphrase, std::size_t len) {
    if (usm_priv_key_len(priv) == 0 || !usm_priv_available(priv)) return USM_ERR_NO_PROTOCOL;
    int16_t rc = stub_key(&user->priv_ku, usm_auth_key_len(user->auth), passphrase, len);
    if (rc == SNMP_OK) user->priv = priv;
    return rc;
}

// A stream that takes every byte and keeps none, without a system call.
ssize_t discard(void*, const char*, size_t size) {
    return static_cast<ssize_t>(size);
}

FILE* sink() {
    FILE* f = fopencookie(nullptr, "w", {nullptr, discard, nullptr, nullptr});
    if (f == nullptr) std::abort();
    return f;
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

// What a line may change, taken before it runs.
struct settings_before {
    char community[COMMUNITY_SIZE];
    int32_t timeout;
    int16_t retries;
    snmp_agent agent;
};

settings_before note(const shell_settings& s) {
    settings_before b;
    std::memcpy(b.community, s.community, sizeof b.community);
    b.timeout = s.timeout;
    b.retries = s.retries;
    b.agent = s.agent;
    return b;
}

void check_settings(const settings_before& before, const shell_state& after, const char* line) {
    const shell_settings& s = after.settings;
    const std::size_t room = COMMUNITY_SIZE;
    require(strnlen(s.community, room) < room);
    const char* arg = argument_of(line);
    long value = 0;
    switch (line[0]) {
    case 'c': {
        bool unchanged = std::strcmp(s.community, before.community) == 0;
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
    require(line[0] == 't' || s.timeout == before.timeout);
    require(line[0] == 'r' || s.retries == before.retries);
    require(line[0] == 'a' || line[0] == 'g' ||
            agent_same(s.agent, before.agent));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    net::resolve_name = stub_resolve;
    net::resolve_addr = stub_resolve_addr;
    make_auth_key = stub_auth_key;
    make_priv_key = stub_priv_key;
    // The shell's output and diagnostics would flood the log; the fuzzer's own output does
    // not go through these stream variables, and sanitizer reports write to the descriptor.
    stdout = sink();
    stderr = sink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    line_reader in;
    line_reader_from_memory(&in, data, size);
    static shell_state state;
    settings_init(&state);
    char line[LINE_BUF_SIZE];
    for (int lines = 0; lines < LINES_PER_INPUT; ++lines) {
        line_status status = read_line(&in, line);
        if (status == LINE_END || status == LINE_ERROR) break;
        if (status == LINE_TOO_LONG) continue;
        require(std::memchr(line, '\0', LINE_BUF_SIZE) != nullptr);
        // Queries and sets run without an agent: they must stop before anything is sent.
        bool asks = line[0] == 'q' || line[0] == 'm' || line[0] == 'n' || line[0] == 's';
        if (asks) {
            std::memset(state.settings.agent.address, 0, sizeof state.settings.agent.address);
        }
        bool empty = line[0] == '\0' || line[0] == '\r' || line[0] == '\n';
        bool unknown = !empty && command_for_letter(line[0]) == nullptr;
        char copy[LINE_BUF_SIZE];
        std::memcpy(copy, line, sizeof copy);
        settings_before before = note(state.settings);
        state.failed = false;
        if (shell_line(&state, line)) break;
        check_settings(before, state, copy);
        require(!(asks || unknown) || state.failed);
        require(!empty || !state.failed);
    }
    return 0;
}
