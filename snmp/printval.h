// Value printer: the text of one variable's value.
#pragma once
#include <cstdio>
#include "snmp/snmp.h"

// Writes the value's text (no name, tab or newline) to stream; returns 0.
int print_value(const var_value* value, FILE* stream);
// The same text, newly allocated (caller frees with free()); null when memory fails.
char* value_text(const var_value* value);
