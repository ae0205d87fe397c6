// agentshell [-h | --help | -V | --version | agent]
#include "shell/args.h"

#include <cstring>
#include "shell/texts.h"

namespace {

// The caller writes its specific message first, so the usage line follows it; the SHELL_REFUSED
// action then makes main return 1.
shell_args refused(FILE* err) {
    std::fprintf(err, "usage agentshell [agent]\n");
    return {SHELL_REFUSED, nullptr};
}

}  // namespace

// The count is checked before argv[1] is read, and the exact option tests come before the dash
// test, which would otherwise refuse -h and -V as unknown.
shell_args parse_shell_args(int argc, char* const* argv, FILE* err) {
    // argc includes the program name, so 1 means no argument was given, which a null start_agent
    // passes on.
    if (argc < 2) return {SHELL_RUN, nullptr};
    if (argc > 2) {
        std::fprintf(err, "too many arguments\n");
        return refused(err);
    }
    const char* arg = argv[1];
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)
        return {SHELL_SHOW_HELP, nullptr};
    if (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0)
        return {SHELL_SHOW_VERSION, nullptr};
    // No agent text begins with '-', so such an argument was meant as an option.
    if (arg[0] == '-') {
        std::fprintf(err, "unknown option %s\n", arg);
        return refused(err);
    }
    // The pointer refers to argv's own text, not a copy. An empty argument also ends up here, as a
    // non-null pointer to an empty string.
    return {SHELL_RUN, arg};
}

void print_shell_help(FILE* out) {
    std::fputs("usage agentshell [agent]\n"
               "Interactive SNMP query shell: reads commands at the prompt\n"
               "\"lookup > \" until quit, exit or the end of input (type help there for the\n"
               "commands).\n"
               "\n"
               "  agent          host name or IPv4 address to query, as the agent command\n"
               "                 takes it, chosen before the first prompt\n"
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
