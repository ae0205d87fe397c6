#include "shell/dispatch.h"

#include "platform/util/private_memory.h"

int dispatch(shell_state* state, const parsed_command* command) {
    const shell_command* row = command->command;
    if (row == nullptr || row->run == nullptr) return 0;
    if ((row->flags & COMMAND_SECRET) != 0) platform::keep_memory_private();
    return row->run(state, command->arg);
}
