// The agent argument, in any form of the agent syntax (snmp/transport/agent_text.h).
#include "cli/cli.h"
#include "snmp/session/agent_address.h"

int resolve_agent(const char* text, snmp_agent* agent, FILE* err) {
    switch (agent_resolve(text, agent)) {
    case AGENT_FOUND: return 0;
    case AGENT_UNKNOWN_HOST: std::fprintf(err, "couldn't get address for %s\n", text); return 1;
    case AGENT_NOT_ADDRESS: break;
    }
    std::fprintf(err, "couldn't convert %s\n", text);
    return 1;
}
