// Diagnostics on standard error, kept in order with what standard output already holds.
#pragma once
#include <cstdint>

// Flushes standard output, then writes the formatted text to standard error.
void diag(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for the library's message of an error code.
void diag_snmp_error(int16_t code);
