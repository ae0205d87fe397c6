// The query commands: one GetRequest (query), one GetNextRequest (next), and the walk of
// a variable class with repeated GetNextRequests (mquery). Results go to standard output,
// diagnostics to standard error. Each returns 0 after printing a result, -1 after a failure.
#pragma once
#include <cstdint>
#include "shell/settings.h"

// agent: 4 octets, network order. community: the shell's community setting
// (COMMUNITY_SIZE bytes), rewritten by each reply's community. arg: the argument text,
// or null; query rewrites its blanks. counter: the shell's request counter. protocol:
// the message version and max-repetitions; null for version 1. In version 2c mquery
// walks with GetBulkRequests.
int query(const uint8_t* agent, char* community, char* arg, int32_t timeout, int16_t retries,
          int32_t* counter, const shell_protocol* protocol = nullptr);
int next(const uint8_t* agent, char* community, char* arg, int32_t timeout, int16_t retries,
         int32_t* counter, const shell_protocol* protocol = nullptr);
int mquery(const uint8_t* agent, char* community, char* arg, int32_t timeout, int16_t retries,
           int32_t* counter, const shell_protocol* protocol = nullptr);
