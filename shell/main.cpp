// agentshell: the interactive SNMP query shell.
#include <cstdio>
#include <cstdlib>
#include "platform/util/private_memory.h"
#include "platform/util/stdfds.h"
#include "cli/cli.h"
#include "shell/args.h"
#include "shell/shell.h"
#include "snmp/names/varcvt.h"

int main(int argc, char** argv) {
    platform::open_standard_descriptors();
    // The shell takes no passphrase from the environment, but agentfetch's may be there all
    // the same, exported for it; the key command does the same for the shell's own.
    if (std::getenv("AGENT_AUTH_PASSPHRASE") != nullptr ||
        std::getenv("AGENT_PRIV_PASSPHRASE") != nullptr)
        platform::keep_memory_private();
    // A session outlives edits of the definitions file: it keeps the text it read.
    cvt_read_into_memory(true);
    shell_args args = parse_shell_args(argc, argv, stderr);
    switch (args.action) {
    case SHELL_RUN:
        // A walk into a file or a pipe: written in large pieces (the shell writes out what
        // it holds before every message and after every command all the same).
        cli_buffer_output(stdout);
        return shell_main(stdin, args.start_agent, args.quiet);
    case SHELL_SHOW_HELP: print_shell_help(stdout); return 0;
    case SHELL_SHOW_VERSION: print_shell_version(stdout); return 0;
    case SHELL_REFUSED: break;
    }
    return 1;
}
