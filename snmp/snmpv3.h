// SNMPv3 requests over the transport's socket: a session (the user, and what was learned
// of each agent's engine), one request out and its reply in.
#pragma once
#include <cstdint>
#include "snmp/snmp.h"
#include "snmp/v3sec.h"

// The message version of SNMPv3, as it stands in the message.
inline constexpr int32_t SNMP_VERSION_3 = 3;

// Agents whose engines one session remembers; the oldest entry gives way to a new agent.
inline constexpr int V3_SESSION_AGENTS = 8;

struct v3_session {
    v3_user user;
    uint8_t agents[V3_SESSION_AGENTS][4];  // network order; in use while engines[i].known
    v3_engine engines[V3_SESSION_AGENTS];
    int16_t next_slot;    // the entry a new agent takes
    bool seeded;          // the two counters below have their random start
    int32_t next_msg_id;  // counts up from a random start
    uint64_t next_salt;   // likewise
    // The request in flight: sent again once when the agent reports notInTimeWindow.
    int16_t kind;
    const pdu* request;  // the caller's record, valid until the reply is in
    uint8_t agent[4];
    int16_t slot;  // its engine entry
    int32_t msg_id;
    bool resent;
};

// Sets up a session for a user: no engines known; the message id and salt counters get
// their random start with the first message.
void v3_session_init(v3_session* s);
// Forgets every engine learned (their localized keys wiped): after a change of user or keys.
void v3_session_forget(v3_session* s);
// Wipes every key of the session.
void v3_session_wipe(v3_session* s);

// Sends one request of the kind in a v3 message to port 161 of destination. An agent
// whose engine the session does not know yet is asked first (discovery: an empty
// request, and its Report's engine ID, boots and time, within the time-out). Returns
// the message length, or an error code (USM_ERR_NO_DISCOVERY: no answer to discovery).
int16_t snmpsend_v3(int16_t kind, const uint8_t* destination, const pdu* record, v3_session* s,
                    int32_t timeout);

// Waits for the reply to the last request sent. A message with another msgID, engine
// ID, user or security level, a bad digest, outside the time window, or that does not
// decrypt or decode is dropped and the wait goes on, as is a reply with another request
// id than *req_id. A Report ends the wait with the failure it stands for, except an
// authenticated notInTimeWindow, after which the request goes out once more with the
// agent's new figures. Returns the PDU kind, or an error code. The record is decoded
// into directly: what it held before the call is the caller's to release first.
int16_t snmprecv_v3(int32_t* req_id, v3_session* s, pdu* record, int16_t budget, int32_t timeout);
// The same for a reply with many bindings (GetBulk), decoded into the holder's storage.
int16_t snmprecv_v3_bulk(int32_t* req_id, v3_session* s, bulk_pdu* record, int32_t budget,
                         int32_t timeout);
