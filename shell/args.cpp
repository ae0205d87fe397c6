// agentshell [-h | --help | -V | --version | [-q] [agent]]
#include "shell/args.h"

#include <cstring>
#include "shell/texts.h"

namespace {

shell_args refused(FILE* err) {
    std::fprintf(err, "usage agentshell [agent]\n");
    return {SHELL_REFUSED, nullptr, false};
}

}  // namespace

shell_args parse_shell_args(int argc, char* const* argv, FILE* err) {
    // -q may stand anywhere; without it the arguments are read as they always were.
    bool quiet = false;
    const char* arg = nullptr;
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-q") == 0) {
            quiet = true;
        } else if (count++ == 0) {
            arg = argv[i];
        }
    }
    if (count > 1) {
        std::fprintf(err, "too many arguments\n");
        return refused(err);
    }
    if (arg == nullptr) return {SHELL_RUN, nullptr, quiet};
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)
        return {SHELL_SHOW_HELP, nullptr, quiet};
    if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0)
        return {SHELL_SHOW_VERSION, nullptr, quiet};
    // No agent text begins with '-', so such an argument was meant as an option.
    if (arg[0] == '-') {
        std::fprintf(err, "unknown option %s\n", arg);
        return refused(err);
    }
    return {SHELL_RUN, arg, quiet};
}

void print_shell_help(FILE* out) {
    std::fputs("usage agentshell [agent]\n"
               "      agentshell -q [agent]\n"
               "Interactive SNMP query shell: reads commands at the prompt\n"
               "\"lookup > \" until quit, exit or the end of input (type help there for the\n"
               "commands).\n"
               "\n"
               "  agent          the agent to query, as the agent command takes it, chosen\n"
               "                 before the first prompt: [TRANSPORT:]ADDRESS[:PORT] with\n"
               "                 TRANSPORT udp (the default), tcp, udp6 or tcp6, e.g.\n"
               "                 127.0.0.1, router:1161, tcp:10.0.0.5, udp6:[::1]:16142\n"
               "  -q             for scripts: no banner, no prompts, no line editing; each\n"
               "                 command prints as without -q, and the exit status is 1\n"
               "                 when any command failed, 130 after Ctrl-C, else 0\n"
               "  -h, --help     print this help and exit\n"
               "  -V, --version  print the version and exit\n"
               "\n"
               "At a terminal Ctrl-C stops the command under way (a walk keeps the lines it\n"
               "printed) and clears the line being typed; with piped input it ends the shell.\n",
               out);
}

void print_shell_version(FILE* out) {
    std::fprintf(out, "agentshell %s\n", SHELL_VERSION);
}
