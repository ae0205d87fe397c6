// Variable-name converter: symbolic names <-> object identifiers, from "snmp.var".
#pragma once
#include "snmp/snmp.h"

// Loads the definitions file once; returns 0 or an error code.
int16_t init_cvt();
// Full (leading '_') or short name to object identifier; returns 0 or an error code.
int16_t cvt_sym_to_num(const octet_string* name, objid* id);
// Object identifier to full symbolic name, newly allocated into name; returns 0 or an error code.
int16_t cvt_num_to_sym(const objid* id, octet_string* name);
// Short-name lookup in shortList; true when found.
bool quick_lookup(const char* text, objid* id);
