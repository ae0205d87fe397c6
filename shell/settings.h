// The shell's settings and its request counter, one record for the whole run.
#pragma once
#include <cstdint>

// Room of the community setting: 15 characters and the terminating NUL.
inline constexpr int COMMUNITY_SIZE = 16;

struct shell_settings {
    uint8_t agent[4];                // network order; all zero until an agent is chosen
    char community[COMMUNITY_SIZE];  // also overwritten by every reply's community
    int32_t timeout;                 // seconds
    int16_t retries;
};

struct shell_state {
    shell_settings settings;
    int32_t req_counter;  // source of the request ids, starts at 1
};

// Fills in the start values: agent 0.0.0.0, community "public", 10 seconds, 1 retry.
void settings_init(shell_state* state);
