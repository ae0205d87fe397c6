// The first steps every query command shares: checks, name conversion, the request.
#pragma once
#include "shell/exchange.h"
#include "shell/querystyle.h"
#include "snmp/snmp.h"

// Checks the call and the argument, converts the argument into *name and builds the
// first request with a fresh id. Returns 0, or -1 after the failure's message.
int start_request(const query_style* style, const query_call* call, char* arg, objid* name,
                  pdu* request);
// The id of the command's next request: the counter is stepped first where the
// command's style says so.
int32_t take_request_id(const query_style* style, int32_t* counter);
