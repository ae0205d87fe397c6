// The agent argument: a host name when it starts with a letter, else a dotted address.
#include "cli/cli.h"
#include "snmp/agent_address.h"

int resolve_agent(const char* text, uint8_t address[4], FILE* err) {
    switch (agent_address(text, address)) {
    case AGENT_FOUND: return 0;
    case AGENT_UNKNOWN_HOST: std::fprintf(err, "couldn't get address for %s\n", text); return 1;
    case AGENT_NOT_ADDRESS: break;
    }
    std::fprintf(err, "couldn't convert %s\n", text);
    return 1;
}
