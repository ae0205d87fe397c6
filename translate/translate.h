// agenttranslate: what a name is, from the definitions and the companion file alone.
#pragma once
#include <cstdio>
#include <string>
#include "snmp/display/info.h"
#include "snmp/snmp.h"

// What the companion file knows of the node of id, as snmptranslate -Td lays it out.
void describe_node(const objid& id, const display::info_table& info, FILE* out);
