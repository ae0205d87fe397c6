// SNMPv3's part of a session: the user, and what was learned of each agent's engine.
// Requests go out through snmp_exchange (snmp/session/session.h).
#pragma once
#include <cstdint>
#include "snmp/transport/agent_text.h"
#include "snmp/snmp.h"
#include "snmp/security/v3sec.h"

// The message version of SNMPv3, as it stands in the message.
inline constexpr int32_t SNMP_VERSION_3 = 3;

// Agents whose engines one session remembers; the oldest entry gives way to a new agent.
inline constexpr int V3_SESSION_AGENTS = 8;

struct v3_session {
    v3_user user;
    snmp_agent agents[V3_SESSION_AGENTS];  // in use while engines[i].known
    v3_engine engines[V3_SESSION_AGENTS];
    int16_t next_slot;    // the entry a new agent takes
    bool seeded;          // the two counters below have their random start
    int32_t next_msg_id;  // counts up from a random start
    uint64_t next_salt;   // likewise
};

// Sets up a session for a user: no engines known; the message id and salt counters get
// their random start with the first message.
void v3_session_init(v3_session* s);
// Forgets every engine learned (their localized keys wiped): after a change of user or keys.
void v3_session_forget(v3_session* s);
// Wipes every key of the session.
void v3_session_wipe(v3_session* s);

// The next message id of the session.
int32_t v3_session_msg_id(v3_session* s);
// The engine entry of an agent: the one that knows it, or a fresh one.
int16_t v3_session_slot(v3_session* s, const snmp_agent& agent);
