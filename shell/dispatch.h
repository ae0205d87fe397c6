// Carrying out one parsed command.
#pragma once
#include "shell/parser.h"
#include "shell/settings.h"

void dispatch(shell_state* state, const parsed_command* command);
