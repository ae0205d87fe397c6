// output: Net-SNMP's output forms for the variables the session prints from now on, with
// the letters of the programs' -O option.
#pragma once
#include <cstdint>
#include "shell/settings.h"
#include "snmp/snmp.h"

// The letters the session asked for (display::output_letter bits); 0: the shell's own
// "name<TAB>value" form. One shell runs per process, so the choice is the process's.
extern uint32_t shell_output_forms;

// `output LETTERS` turns the forms on (the letters of all its words together), `output`
// alone turns them off. An unknown letter is refused, the forms staying as they were.
// Returns 0, or -1 after the refusal's message.
int cmd_output(shell_state* state, char* arg);

// The binding in the forms asked for, on standard output; true.
bool print_binding_forms(const var_bind* bind);
