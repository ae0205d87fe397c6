/*
 * Flushes standard output before each message on standard error, so results printed earlier come
 * out ahead of it.
 */
#include "shell/diag.h"

#include <cstdarg>
#include <cstdio>
#include "snmp/snmperr.h"

void diag(const char* format, ...) {
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void diag_snmp_error(int16_t code) {
    std::fflush(stdout);
    print_snmp_error(code, stderr);
}
