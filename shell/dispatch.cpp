#include "shell/dispatch.h"

#include "shell/diag.h"
#include "shell/query.h"
#include "shell/setcmds.h"
#include "shell/texts.h"
#include "shell/v3cmds.h"

void dispatch(shell_state* state, const parsed_command* command) {
    shell_settings* s = &state->settings;
    char* arg = command->arg;
    switch (command->code) {
    case CMD_HELP: print_help(); break;
    case CMD_AGENT: cmd_agent(s, arg); break;
    case CMD_QUERY:
        if (arg == nullptr)
            diag("no variable specified for query\n(did you mean exit?)\n");
        else
            query(state, arg);
        break;
    case CMD_COMMUNITY: cmd_community(s, arg); break;
    case CMD_TIMEOUT: cmd_timeout(s, arg); break;
    case CMD_MQUERY:
        mquery(state, arg);
        break;
    case CMD_RETRY: cmd_retry(s, arg); break;
    case CMD_DISPLAY: print_display(s); break;
    case CMD_NEXT:
        next(state, arg);
        break;
    case CMD_VERSION: cmd_version(s, arg); break;
    case CMD_BULK: cmd_bulk(s, arg); break;
    case CMD_USER: cmd_user(s, arg); break;
    case CMD_LEVEL: cmd_level(s, arg); break;
    case CMD_KEY: cmd_key(s, arg); break;
    case CMD_NONE:
    case CMD_NOTHING: break;
    }
}
