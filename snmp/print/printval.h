// Value printer: the text of one variable's value.
#pragma once
#include <cstddef>
#include <cstdio>
#include "snmp/snmp.h"

// Writes the value's text (no name, tab or newline) to stream; returns 0.
int print_value(const var_value* value, FILE* stream);
// The same text, newly allocated (caller frees with free()); null when memory fails.
char* value_text(const var_value* value);
// A binding line's name column: the len characters of name as shown (without the internet
// prefix; up to a zero byte, should one be there) and a tab.
void print_name_column(const char* name, size_t len, FILE* stream);
// A whole binding line: the name column, the value's text and a newline, written at once.
void print_binding_line(const char* name, size_t len, const var_value* value, FILE* stream);
