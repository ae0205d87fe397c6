#include "shell/setcmds.h"

#include <cstring>
#include "net/socket.h"
#include "shell/diag.h"
#include "shell/parser.h"

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Looks the host up; false (agent unchanged) when the resolver has no usable entry.
bool agent_by_name(shell_settings* settings, const char* name) {
    const net::hostent* entry = net::gethostbyname(name);
    if (entry == nullptr || entry->h_addr == nullptr || entry->h_length <= 0) return false;
    std::size_t length = static_cast<std::size_t>(entry->h_length);
    if (length > sizeof settings->agent) length = sizeof settings->agent;
    std::memset(settings->agent, 0, sizeof settings->agent);
    std::memcpy(settings->agent, entry->h_addr, length);
    return true;
}

// Reads a timeout or retry argument as a signed 16-bit number; false (after the
// diagnostic) when there is none or it does not fit.
bool read_setting(const char* arg, const char* missing, const char* out_of_range, int16_t* value) {
    if (arg == nullptr) {
        diag(missing);
        return false;
    }
    number_text number = read_short(arg);
    if (!number.in_range) {
        diag(out_of_range);
        return false;
    }
    *value = number.value;
    return true;
}

}  // namespace

void cmd_agent(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no gateway specified\n");
        return;
    }
    if (is_letter(arg[0])) {
        if (!agent_by_name(settings, arg)) diag("couldn't get address for %s\n", arg);
        return;
    }
    // Stored without a test: a text that is no address leaves 255.255.255.255.
    uint32_t address = net::inet_addr(arg);
    std::memcpy(settings->agent, &address, sizeof settings->agent);
}

void cmd_community(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no session specified\n");
        return;
    }
    if (std::strlen(arg) >= sizeof settings->community) {
        diag("community name too long (at most %d characters)\n", COMMUNITY_SIZE - 1);
        return;
    }
    std::strcpy(settings->community, arg);
}

void cmd_timeout(shell_settings* settings, const char* arg) {
    int16_t value = 0;
    if (read_setting(arg, "no timeout specified\n", "timeout must lie between -32768 and 32767\n",
                     &value)) {
        settings->timeout = value;  // widened to 32 bits
    }
}

void cmd_retry(shell_settings* settings, const char* arg) {
    read_setting(arg, "no max number of retries specified\n",
                 "number of retries must lie between -32768 and 32767\n", &settings->retries);
}
