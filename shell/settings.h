// The shell's settings and its request counter, one record for the whole run.
#pragma once
#include <cstdint>
#include "snmp/snmpv3.h"

// Room of the community setting: 15 characters and the terminating NUL.
inline constexpr int COMMUNITY_SIZE = 16;
// Max-repetitions of a bulk walk: the default (snmpbulkwalk's) and the range of `bulk`.
inline constexpr int16_t BULK_DEFAULT = 10;
inline constexpr int16_t BULK_MIN = 1;
inline constexpr int16_t BULK_MAX = 1000;

// How requests are sent: the message version and, in version 2c, the max-repetitions of
// the GetBulkRequests of a walk.
struct shell_protocol {
    int32_t version;  // SNMP_VERSION_1, SNMP_VERSION_2C or SNMP_VERSION_3
    int16_t max_repetitions;
    v3_session* session;  // the user of version 3 and the engines learned; null in tests
};

// Version 3: the user, its keys and what was learned of each agent, kept for the run.
struct shell_v3 {
    v3_session session;
    bool level_set;  // the level was chosen with `level`; else the keys given imply it
};

struct shell_settings {
    uint8_t agent[4];                // network order; all zero until an agent is chosen
    char community[COMMUNITY_SIZE];  // also overwritten by every reply's community
    int32_t timeout;                 // seconds
    int16_t retries;
    shell_protocol protocol;  // version 1 and max-repetitions 10 until changed
    shell_v3 v3;
};

struct shell_state {
    shell_settings settings;
    int32_t req_counter;  // source of the request ids, starts at 1
};

// Fills in the start values: agent 0.0.0.0, community "public", 10 seconds, 1 retry.
void settings_init(shell_state* state);
