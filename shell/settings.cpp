#include "shell/settings.h"

#include <cstring>
#include "net/socket.h"
#include "snmp/snmp.h"

void settings_init(shell_state* state) {
    std::memset(state, 0, sizeof *state);
    uint32_t none = net::inet_addr("0.0.0.0");
    state->settings.agent = snmp_agent{AGENT_UDP, {}, 0, 161};
    std::memcpy(state->settings.agent.address, &none, sizeof none);
    std::strcpy(state->settings.community, "public");
    state->settings.timeout = 10;
    state->settings.retries = 1;
    state->settings.protocol = {SNMP_VERSION_1, BULK_DEFAULT, &state->settings.v3.session};
    v3_session_init(&state->settings.v3.session);
    state->req_counter = 1;
}
