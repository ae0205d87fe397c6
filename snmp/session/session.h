// One request and its reply, in every SNMP version: the session a front end keeps, the
// request it sends, and the one call that sends it and waits for the reply, with retries.
#pragma once
#include <cstddef>
#include <cstdint>
#include "snmp/transport/agent_text.h"
#include "snmp/snmp.h"
#include "snmp/security/snmpv3.h"

// Who is asked, how, and for how long. The front end owns every pointer.
struct snmp_session {
    int32_t version;   // SNMP_VERSION_1, SNMP_VERSION_2C or SNMP_VERSION_3
    snmp_agent agent;  // transport, address and port
    // Versions 1 and 2c: the community sent, and where a reply's community is adopted
    // (when it fits with its NUL and is not empty), or null.
    const uint8_t* community;
    int16_t community_len;
    char* adopt_community;
    size_t adopt_community_size;
    v3_session* usm;       // version 3: the user and the engines learned
    int32_t timeout;       // seconds of each wait for a reply
    int32_t send_timeout;  // seconds a send may wait for the socket
    int16_t retries;       // attempts after the first, on a retry event
};

// What the caller decides after an attempt (a PDU kind with the reply decoded, or an
// error code).
enum snmp_verdict {
    SNMP_DONE,   // the exchange ends with this result
    SNMP_RETRY,  // a retry event: the same request once more, while retries remain
};

// The caller's part in an exchange; every member may be null.
struct snmp_hooks {
    void* ctx;
    // Default: a receive time-out (or no answer to discovery) is a retry event.
    snmp_verdict (*judge)(void* ctx, int16_t result, const reply_pdu* reply);
    // Between an attempt judged a retry event and the next one.
    void (*on_retry)(void* ctx);
    // Around each send and each wait (the shell's interrupt window).
    void (*window)(void* ctx, bool open);
    // False stops the exchange before the next attempt (the user asked to stop); it
    // then ends with the last attempt's result.
    bool (*go_on)(void* ctx);
};

// One request in flight: what its wait must match, and what may happen to it once.
struct snmp_flight {
    const snmp_request* request;
    bool sent;       // it is out; only the wait is left
    int16_t slot;    // version 3: the engine entry of the agent
    int32_t msg_id;  // version 3: of the message last sent
    bool resent;     // version 3: sent again once already (new time or new engine)
    bool discovery;  // version 3: the empty request that learns the agent's engine
};

// Sends the request to the session's agent and waits for its reply, decoded into reply
// (whose strings the holder releases; each attempt releases what the one before left).
// In version 3 an agent whose engine is not known yet is discovered first, by an empty
// request through the same exchange. ahead: the first attempt's request, already out
// (snmp_send_ahead), or null. Returns the reply's PDU kind, or an error code; when the
// retries run out, the last attempt's result.
int16_t snmp_exchange(snmp_session* session, const snmp_request* request, reply_pdu* reply,
                      const snmp_hooks* hooks, snmp_flight* ahead = nullptr);

// Sends the request without waiting, so that the agent works on it while the caller
// prints the reply before; snmp_exchange(..., flight) then waits for it. Returns the
// message length or an error code (flight->sent is false then).
int16_t snmp_send_ahead(snmp_session* session, const snmp_request* request, const snmp_hooks* hooks,
                        snmp_flight* flight);
