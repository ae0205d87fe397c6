// Internal helpers of the v3 transport (snmp/trans_v3_*.cpp only).
#pragma once
#include <cstdint>
#include "snmp/snmpv3.h"

// The next message id of the session.
int32_t trans_v3_msg_id(v3_session* s);
// The engine entry of an agent: the one that knows it, or a fresh one.
int16_t trans_v3_slot(v3_session* s, const uint8_t* agent);
// Encodes the session's request in flight with a new message id and sends it.
// Returns the message length or an error code.
int16_t trans_v3_send_request(v3_session* s, int32_t timeout);
// Waits for the Report that answers the discovery message msg_id and learns the engine
// of the session's agent from it. Returns 0, or USM_ERR_NO_DISCOVERY when the time-out
// passes first, or another error code that ends the wait.
int16_t trans_v3_discovery_reply(v3_session* s, int32_t msg_id, int32_t timeout);
