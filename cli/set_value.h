// The value of a binding from Net-SNMP's type letters, shared by agentset and the shell's
// set command so that both take and refuse the same texts with the same messages.
#pragma once
#include <cstdio>
#include "snmp/snmp.h"

// The value of one binding from its type letter and text (Net-SNMP's letters: i u t a o s
// x d n b). String storage that the value needs is allocated (free() data unless it points
// at text). Returns 0, or 1 after a message on err naming the variable.
int set_value_of(const char* variable, const char* letter, const char* text, var_value* value,
                 FILE* err);
