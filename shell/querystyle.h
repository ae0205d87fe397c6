// What sets the query commands and set apart: their messages and their reactions.
#pragma once
#include <cstdint>

struct query_style {
    int16_t kind;                // PDU kind sent
    const char* no_session;      // community absent
    const char* no_variable;     // argument absent
    bool blanks_to_underscores;  // the argument's blanks become '_' before conversion
    bool always_prefix;          // the name prefix even before a short name
    const char* no_memory;       // no room for the name text
    bool report_unrecognized;    // conversion failure: error text + "variable ... unrecognized"
    bool advance_counter;        // the counter is stepped before each id is made
    const char* build_failed;
    const char* retry_line;
    bool retry_failure;   // a failed send, or a receive failure but a time-out, is a retry event
    bool report_timeout;  // a receive time-out prints its error text
    const char* wrong_kind;
    // Printed before the status number; null: the binding the agent blamed is named, as
    // agentset names it.
    const char* error_status;
    const char* id_mismatch;
    bool retry_empty_reply;  // an empty reply list is a retry event
};

extern const query_style style_query;
extern const query_style style_next;
extern const query_style style_mquery;
extern const query_style style_set;
