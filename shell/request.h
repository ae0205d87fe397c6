// Request ids, request records and the ordering of object identifiers.
#pragma once
#include <cstdint>
#include "snmp/snmp.h"

// The id made from the counter: its low 24 bits plus 1, never 0.
int32_t request_id(int32_t counter);
// Steps the counter by one (wrapping, never overflowing).
void advance_counter(int32_t* counter);

namespace shell {

// Sets id, zero status and index, and one NULL-valued binding per name (at most
// VARS_MAX are taken). Returns 0, or -1 without names.
int build_request(pdu* request, int32_t id, const objid* names, int count);

}  // namespace shell

// Orders two names sub-identifier by sub-identifier; a proper prefix is the smaller.
// Returns <0, 0 or >0.
int oid_compare(const objid* a, const objid* b);
// True when name begins with every sub-identifier of prefix.
bool oid_has_prefix(const objid* name, const objid* prefix);
