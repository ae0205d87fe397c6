// The agentshell command loop.
#pragma once
#include <cstdio>
#include "shell/settings.h"

// The whole program: settings, interrupt handler, banner, the agent command for
// start_agent (when not null), command loop over in, closing the transport. Returns the
// exit status: 1 when input or output failed; quiet (for scripts: no banner, no prompts,
// no line editor) also 1 when any command failed; else 0.
int shell_main(FILE* in, const char* start_agent = nullptr, bool quiet = false);
// Reads and carries out command lines from in until quit or the end of input. False when
// standard input could not be read or standard output not written (the message is out):
// the shell then ends after the command that failed.
bool shell_loop(shell_state* state, FILE* in);
// Carries out one command line (without its newline; the buffer holds LINE_BUF_SIZE bytes
// and may be rewritten). Returns true when the line ends the shell. An unknown command, or
// one that failed, sets state->failed.
bool shell_line(shell_state* state, char* line);
