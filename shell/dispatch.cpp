#include "shell/dispatch.h"

#include "platform/util/private_memory.h"

void dispatch(shell_state* state, const parsed_command* command) {
    const shell_command* row = command->command;
    if (row == nullptr || row->run == nullptr) return;
    if ((row->flags & COMMAND_SECRET) != 0) platform::keep_memory_private();
    row->run(state, command->arg);
}
