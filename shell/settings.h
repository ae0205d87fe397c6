// The shell's settings and its request counter, one record for the whole run.
#pragma once
#include <cstdint>
#include "snmp/transport/agent_text.h"
#include "snmp/security/snmpv3.h"

// Room of an agent text kept for display, its NUL included; the shell's lines are shorter.
inline constexpr int AGENT_TEXT_MAX = 256;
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
    snmp_agent agent;  // udp and all zero until an agent is chosen
    // The agent as it was given, when it is not a plain IPv4 address or host name (shown
    // by display); empty otherwise.
    char agent_text[AGENT_TEXT_MAX];
    char community[COMMUNITY_SIZE];  // also overwritten by every reply's community
    int32_t timeout;                 // seconds
    int16_t retries;
    shell_protocol protocol;  // version 1 and max-repetitions 10 until changed
    shell_v3 v3;
};

struct shell_state {
    shell_settings settings;
    int32_t req_counter;  // source of the request ids, starts at 1
    bool quiet;           // for scripts: no banner, no prompts, the status tells of failures
    bool failed;          // a command of the run failed (told by the exit status when quiet)
};

// Fills in the start values: agent 0.0.0.0, community "public", 10 seconds, 1 retry.
void settings_init(shell_state* state);
