#include "shell/setcmds.h"

#include <cstring>
#include "shell/diag.h"
#include "shell/parser.h"
#include "snmp/agent_address.h"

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

void cmd_agent(shell_settings* settings, const char* arg) {
    if (arg == nullptr) {
        diag("no gateway specified\n");
        return;
    }
    // A text that is no address (or names the all-ones one) keeps the previous agent.
    switch (agent_address(arg, settings->agent)) {
    case AGENT_FOUND: break;
    case AGENT_UNKNOWN_HOST: diag("couldn't get address for %s\n", arg); break;
    case AGENT_NOT_ADDRESS: diag("couldn't convert %s\n", arg); break;
    }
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
