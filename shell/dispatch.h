// Carrying out one parsed command.
#pragma once
#include "shell/parser.h"
#include "shell/settings.h"

// Runs the command's row; a command that carries a secret makes the process non-dumpable
// first. Returns the command's result: 0, or -1 when it failed. A parse without a command
// does nothing and returns 0.
int dispatch(shell_state* state, const parsed_command* command);
