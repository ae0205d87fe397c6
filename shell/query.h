// The query commands: one GetRequest (query), one GetNextRequest (next), and the walk of
// a variable class (mquery: GetNextRequests in version 1, GetBulkRequests in 2c and 3).
// Results go to standard output, diagnostics to standard error. Each runs with the
// shell's settings (the community setting takes each reply's community) and steps its
// request counter; arg is the argument text, or null (query rewrites its blanks).
// Each returns 0 after printing a result, -1 after a failure.
#pragma once
#include "shell/settings.h"

int query(shell_state* state, char* arg);
int next(shell_state* state, char* arg);
int mquery(shell_state* state, char* arg);
