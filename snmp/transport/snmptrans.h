// Request transport: one UDP socket, requests out, replies in, with time-outs in seconds.
// These are the transport's own calls, for agents as well as managers; a manager's
// requests go through snmp_exchange (snmp/session/session.h), which every version shares.
#pragma once
#include <cstdint>
#include "net/socket.h"
#include "snmp/snmp.h"

// Encodes, wraps and sends one PDU; returns the message length or an error code.
// service "snmp" (161) or "snmp-trap" (162); null answers the request recorded for req_id.
int16_t snmpsend(int16_t kind, int32_t req_id, const uint8_t* destination, const char* service,
                 const pdu* record, const uint8_t* community, int16_t community_len,
                 int32_t timeout);

// Waits for a message and decodes it into record; returns the PDU kind or an error code.
// sender (4 octets), community and community_len may be null. community_size is the room
// of the caller's community buffer: a reply community that does not fit (with its NUL)
// leaves the buffer as it was.
int16_t snmprecv(uint8_t* sender, const char* service, int32_t* req_id, char* community,
                 int16_t community_size, int16_t* community_len, pdu* record, int16_t budget,
                 int32_t timeout);

// The same in the message version asked for (SNMP_VERSION_1 or SNMP_VERSION_2C): a
// version 2c message carries the PDU kinds and value types of version 2. Another
// version gives COM_ERR_BAD_VERSION.
int16_t snmpsend_version(int32_t version, int16_t kind, int32_t req_id, const uint8_t* destination,
                         const char* service, const pdu* record, const uint8_t* community,
                         int16_t community_len, int32_t timeout);
// Waits for a message of that version only: messages of any other version are ignored.
int16_t snmprecv_version(int32_t version, uint8_t* sender, const char* service, int32_t* req_id,
                         char* community, int16_t community_size, int16_t* community_len,
                         pdu* record, int16_t budget, int32_t timeout);
// Shuts down and closes the transport socket, if any; returns 0.
int16_t snmpclose();

// Requests received while acting as an agent.
int16_t req_table_add(int32_t req_id, const net::sockaddr_in* peer, int16_t length);
const net::sockaddr_in* req_table_find(int32_t req_id);
int16_t req_table_remove(int32_t req_id);

// Authentication hooks; they change nothing in this system.
int16_t auth_outgoing(const uint8_t* community, uint8_t* message, int16_t length);
int16_t auth_incoming(char* community, int16_t* community_len, uint8_t* message, int16_t pdu_len,
                      int16_t offset);
