// Carrying out one parsed command.
#pragma once
#include "shell/parser.h"
#include "shell/settings.h"

// Runs the command's row; a command that carries a secret makes the process non-dumpable
// first. A parse without a command does nothing.
void dispatch(shell_state* state, const parsed_command* command);
