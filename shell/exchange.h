// One request and its reply, with the retries of the query commands.
#pragma once
#include <cstdint>
#include "shell/querystyle.h"
#include "shell/settings.h"
#include "snmp/snmp.h"

// The settings a query command runs with.
struct query_call {
    const uint8_t* agent;  // 4 octets, network order
    char* community;       // the COMMUNITY_SIZE-byte setting; receives each reply's community
    int32_t timeout;       // seconds, for the send and for every wait
    int16_t retries;       // further attempts after the first; none when negative
    int32_t* counter;      // the shell's request counter
    shell_protocol protocol;
};

// The protocol a query command runs with: the settings' own, or version 1 without them.
shell_protocol protocol_of(const shell_protocol* protocol);

// Empties a reply record before its first use.
void reply_init(pdu* reply);
// Releases the strings a reply decoded into the record (before the next decode).
void reply_clear(pdu* reply);

// Sends the request (its req_id is the id awaited) and waits for the reply, repeating
// the same request on every retry event while retries remain. Returns 0 with a checked,
// non-empty reply in *reply, or -1 after the failure's message.
int exchange(const query_style* style, const query_call* call, const pdu* request, pdu* reply);
// The same for a GetBulkRequest (version 2c), its reply decoded into a bulk record, whose
// strings the next attempt releases. Also returns 1, without a message, when the agent
// refused the request as tooBig while it asked for more than one repetition. sent: the
// first attempt's request is already out (send_bulk_ahead), only its wait is left.
int exchange_bulk(const query_style* style, const query_call* call, const pdu* request,
                  bulk_pdu* reply, bool sent);
// Sends a GetBulkRequest before its exchange, so that the agent works on it while the
// reply before is printed. Reports nothing: false when it did not go out, and then the
// exchange sends it (and reports what fails).
bool send_bulk_ahead(const query_call* call, const pdu* request);
