// The class walk of mquery in version 2c: GetBulkRequests, each reply's bindings in order.
#pragma once
#include "shell/exchange.h"
#include "snmp/snmp.h"

// Walks the class cls from the first request (its name is the class). Prints every
// returned variable of the class and stops silently at the first binding that leaves the
// class or is endOfMibView; one that does not increase ends the walk with the
// out-of-order message. A request refused as tooBig is sent again with half the
// repetitions, for the rest of this walk. Returns 0, or -1 after a failure's message.
int bulk_walk(const query_call* call, const objid* cls, pdu* request);
