// agentwalk: the subtree under a variable, one GetNextRequest (version 1) or GetBulkRequest
// (2c, 3) per step, each binding printed as agentfetch prints it.
#pragma once
#include <cstdint>
#include <cstdio>
#include "cli/cli.h"

// The walk's own -C letters.
struct walk_options {
    int32_t max_repetitions;  // -Cr N (default 10)
    int32_t non_repeaters;    // -Cn N (default 0)
    bool check_increasing;    // off with -Cc: then a name seen before ends the walk
    const char* end;          // -CE VARIABLE: the walk ends before this name, or null
    bool include_root;        // -Ci: a GetRequest of the variable itself first
    bool get_if_empty;        // off with -CI: an empty subtree asks for the variable itself
    bool count;               // -Cp: "Variables found: N" at the end
};

extern const cli_program walk_program;

// The whole program; returns its exit status.
int agentwalk_run(int argc, char* const* argv, FILE* out, FILE* err);
