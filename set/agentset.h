// agentset: one SetRequest with every binding of the command line (variable, type letter,
// value), the reply printed as agentfetch prints it.
#pragma once
#include <cstdio>
#include "cli/cli.h"
#include "cli/set_value.h"
#include "snmp/snmp.h"

extern const cli_program set_program;

// The whole program; returns its exit status.
int agentset_run(int argc, char* const* argv, FILE* out, FILE* err);
