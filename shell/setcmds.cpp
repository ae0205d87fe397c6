#include "shell/setcmds.h"

#include <cstring>
#include "shell/diag.h"
#include "shell/parser.h"
#include "snmp/snmp.h"
#include "snmp/session/agent_address.h"

namespace {

// Reads a timeout or retry argument as a signed 16-bit number; false (after the
// diagnostic) when there is none or it does not fit.
bool read_setting(const char* arg, const char* missing, const char* out_of_range, int16_t* value) {
    if (arg == nullptr) {
        diag("%s", missing);
        return false;
    }
    number_text number = read_short(arg);
    if (!number.in_range) {
        diag("%s", out_of_range);
        return false;
    }
    *value = number.value;
    return true;
}

}  // namespace

namespace {

// The form the agent was given in, for display: kept unless it is a plain IPv4 address
// or host name, which display shows as it always did.
void keep_agent_text(shell_settings* settings, const char* arg) {
    agent_text t{};
    bool plain = agent_text_split(arg, &t) && t.plain;
    std::size_t len = std::strlen(arg);
    if (plain || len >= sizeof settings->agent_text) len = 0;
    std::memcpy(settings->agent_text, arg, len);
    settings->agent_text[len] = '\0';
}

}  // namespace

int cmd_agent(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no gateway specified\n");
        return -1;
    }
    // A text that is no address (or names the all-ones one) keeps the previous agent.
    switch (agent_resolve(arg, &settings->agent)) {
    case AGENT_FOUND: keep_agent_text(settings, arg); return 0;
    case AGENT_UNKNOWN_HOST: diag("couldn't get address for %s\n", arg); return -1;
    case AGENT_NOT_ADDRESS: diag("couldn't convert %s\n", arg); return -1;
    }
    return -1;
}

int cmd_community(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no session specified\n");
        return -1;
    }
    if (std::strlen(arg) >= sizeof settings->community) {
        diag("community name too long (at most %d characters)\n", COMMUNITY_SIZE - 1);
        return -1;
    }
    std::strcpy(settings->community, arg);
    return 0;
}

int cmd_timeout(shell_settings* settings, const char* arg) {
    int16_t value = 0;
    if (!read_setting(arg, "no timeout specified\n",
                      "timeout must lie between -32768 and 32767\n", &value))
        return -1;
    settings->timeout = value;  // widened to 32 bits
    return 0;
}

// The version names the shell speaks; trailing white space after the name is no part of it.
int cmd_version(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no version specified\n");
        return -1;
    }
    std::size_t len = std::strlen(arg);
    while (len > 0 && std::strchr(" \t\r\n\v\f", arg[len - 1]) != nullptr) --len;
    if (len == 1 && arg[0] == '1') {
        settings->protocol.version = SNMP_VERSION_1;
    } else if (len == 2 && std::strncmp(arg, "2c", 2) == 0) {
        settings->protocol.version = SNMP_VERSION_2C;
    } else if (len == 1 && arg[0] == '3') {
        settings->protocol.version = SNMP_VERSION_3;
    } else {
        diag("unknown SNMP version %.*s (use 1, 2c or 3)\n", static_cast<int>(len), arg);
        return -1;
    }
    return 0;
}

int cmd_bulk(shell_settings* settings, const char* arg) {
    static const char range[] = "max-repetitions must lie between 1 and 1000\n";
    int16_t value = 0;
    if (!read_setting(arg, "no max-repetitions specified\n", range, &value)) return -1;
    if (value < BULK_MIN || value > BULK_MAX) {
        diag("%s", range);
        return -1;
    }
    settings->protocol.max_repetitions = value;
    return 0;
}

int cmd_retry(shell_settings* settings, const char* arg) {
    bool read = read_setting(arg, "no max number of retries specified\n",
                             "number of retries must lie between -32768 and 32767\n",
                             &settings->retries);
    return read ? 0 : -1;
}
