// The options of agentfetch: one row each, read by the parser and by the help text.
#include <cstring>
#include "fetch/agentfetch.h"

namespace {

// A decimal number from 0 to 32767, digits only; false for anything else.
bool read_count(const char* text, int32_t* value) {
    int32_t v = 0;
    // Without this test an empty value would skip the loop and pass as 0.
    if (text[0] == '\0') return false;
    for (const char* p = text; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Testing after every digit also keeps the sum from overflowing: v is at most 32767 before
        // the next step, which gives 327679 at the most. "32768" is refused at its last digit,
        // while leading zeros do no harm, so "007" is 7.
        if (v > 32767) return false;
    }
    *value = v;
    return true;
}

// Returns the failure status itself, so that a setter can report and return in one expression.
int bad_count(const char* name, const char* value, FILE* err) {
    std::fprintf(err, "option %s: %s is not a number from 0 to 32767\n", name, value);
    return 1;
}

// Keeps the pointer, not a copy, as the other text options do; the argument strings must outlive
// args.
int set_community(fetch_args* args, const char*, const char* value, FILE*) {
    args->community = value;
    return 0;
}

int set_timeout(fetch_args* args, const char* name, const char* value, FILE* err) {
    // read_count writes only on success, so a refused value leaves the default in place.
    return read_count(value, &args->timeout) ? 0 : bad_count(name, value, err);
}

int set_retries(fetch_args* args, const char* name, const char* value, FILE* err) {
    int32_t retries = 0;
    if (!read_count(value, &retries)) return bad_count(name, value, err);
    // The cast loses nothing, since read_count stops at 32767, the largest int16_t.
    args->retries = static_cast<int16_t>(retries);
    return 0;
}

// The versions this program speaks, by their usual names.
int set_snmp_version(fetch_args* args, const char*, const char* value, FILE* err) {
    if (std::strcmp(value, "1") == 0) {
        args->version = SNMP_VERSION_1;
    } else if (std::strcmp(value, "2c") == 0) {
        args->version = SNMP_VERSION_2C;
    } else {
        std::fprintf(err, "unknown SNMP version %s (use 1 or 2c)\n", value);
        return 1;
    }
    return 0;
}

// Only records the action; parse_fetch_args reads the remaining options before it returns. A later
// flag therefore wins: "-h -V" prints the version.
int set_help(fetch_args* args, const char*, const char*, FILE*) {
    args->action = FETCH_HELP;
    return 0;
}

int set_version(fetch_args* args, const char*, const char*, FILE*) {
    args->action = FETCH_VERSION;
    return 0;
}

}  // namespace

const fetch_option fetch_options[] = {
    // Only "-c" itself counts, and the community is always the next argument.
    {"-c", OPTION_NEXT, "community", "community sent with the request (default public)",
     set_community},
    {"-t", OPTION_JOINED, "seconds", "seconds for the send and each wait, 0 to 32767 (default 60)",
     set_timeout},
    {"-r", OPTION_JOINED, "retries", "attempts after a receive time-out, 0 to 32767 (default 0)",
     set_retries},
    {"-v", OPTION_JOINED, "version", "SNMP version of the request: 1 or 2c (default 1)",
     set_snmp_version},
    {"-h", OPTION_FLAG, nullptr, "print this help and exit", set_help},
    {"--help", OPTION_FLAG, nullptr, nullptr, set_help},
    {"-V", OPTION_FLAG, nullptr, "print the version and exit", set_version},
    {"--version", OPTION_FLAG, nullptr, nullptr, set_version},
};
// Counted from the table, so a new row reaches the parser and the help text without another edit.
// The extern declarations in the header give both constants external linkage; without them a
// namespace-scope const would be private to this source.
const int fetch_option_count = sizeof fetch_options / sizeof fetch_options[0];
