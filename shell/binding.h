// Printing one returned variable: name, TAB, value, newline.
#pragma once
#include "snmp/snmp.h"

// Prints the binding on standard output, its name without the name prefix. A name with
// no symbolic form is reported and shown as hexadecimal sub-identifiers; the result is
// then false.
bool print_binding(const var_bind* bind);
