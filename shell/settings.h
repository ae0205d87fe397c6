// The shell's settings and its request counter, one record for the whole run.
#pragma once
#include <cstdint>

// Room of the community setting: 15 characters and the terminating NUL.
inline constexpr int COMMUNITY_SIZE = 16;
// Max-repetitions of a bulk walk: the default (snmpbulkwalk's) and the range of `bulk`.
inline constexpr int16_t BULK_DEFAULT = 10;
inline constexpr int16_t BULK_MIN = 1;
inline constexpr int16_t BULK_MAX = 1000;

// How requests are sent: the message version and, in version 2c, the max-repetitions of
// the GetBulkRequests of a walk.
struct shell_protocol {
    int32_t version;  // SNMP_VERSION_1 or SNMP_VERSION_2C
    int16_t max_repetitions;
};

struct shell_settings {
    uint8_t agent[4];                // network order; all zero until an agent is chosen
    char community[COMMUNITY_SIZE];  // also overwritten by every reply's community
    int32_t timeout;                 // seconds
    int16_t retries;
    shell_protocol protocol;  // version 1 and max-repetitions 10 until changed
};

struct shell_state {
    shell_settings settings;
    int32_t req_counter;  // source of the request ids, starts at 1
};

// Fills in the start values: agent 0.0.0.0, community "public", 10 seconds, 1 retry.
void settings_init(shell_state* state);
