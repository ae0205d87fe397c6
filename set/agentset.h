// agentset: one SetRequest with every binding of the command line (variable, type letter,
// value), the reply printed as agentfetch prints it.
#pragma once
#include <cstdio>
#include "cli/cli.h"
#include "snmp/snmp.h"

extern const cli_program set_program;

// The value of one binding from its type letter and text (Net-SNMP's letters: i u t a o s
// x d n b). String storage that the value needs is allocated (free() data unless it points
// at text). Returns 0, or 1 after a message on err naming the variable.
int set_value_of(const char* variable, const char* letter, const char* text, var_value* value,
                 FILE* err);

// The whole program; returns its exit status.
int agentset_run(int argc, char* const* argv, FILE* out, FILE* err);
