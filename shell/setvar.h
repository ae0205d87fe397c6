// set: one SetRequest of one variable with the shell's settings.
#pragma once
#include "shell/settings.h"

// arg: "variable type value", the type one of Net-SNMP's letters (i u t a o s x d n b) and
// the value the rest of the line (one pair of double quotes around it removed, so that
// `""` is the empty string). The value is refused before anything is sent as agentset
// refuses it; the reply is printed as query prints it. Returns 0, or -1 after a failure's
// message.
int set_variable(shell_state* state, char* arg);
