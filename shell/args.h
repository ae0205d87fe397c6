// agentshell's command line: -h, -V, or -q and the agent to start with.
#pragma once
#include <cstdio>

enum shell_action {
    SHELL_RUN,           // the session, with start_agent when one was given
    SHELL_SHOW_HELP,     // print the help text, status 0
    SHELL_SHOW_VERSION,  // print the version line, status 0
    SHELL_REFUSED,       // the message is out, status 1
};

struct shell_args {
    shell_action action;
    const char* start_agent;  // carried out as an agent command before the first prompt
    bool quiet;               // -q: for scripts (see shell_main)
};

// Reads the arguments after the program name; a refusal writes its message and the
// usage line to err.
shell_args parse_shell_args(int argc, char* const* argv, FILE* err);
void print_shell_help(FILE* out);
void print_shell_version(FILE* out);
