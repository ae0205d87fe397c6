#include "shell/querystyle.h"

#include "snmp/snmp.h"

const query_style style_query = {
    .kind = PDU_GET,
    .no_session = "no session name specified for query\n",
    .no_variable = "no variable to query for\n",
    .blanks_to_underscores = true,
    .always_prefix = false,
    .no_memory = "cannot allocate space for variable\n",
    .report_unrecognized = true,
    .advance_counter = false,
    .build_failed = "request message cannot be created\n",
    .retry_line = "receive timed out. Retrying....\n",
    .retry_failure = false,
    .report_timeout = false,
    .wrong_kind = "response was not a response message\n",
    .error_status = "response error, err stat= ",
    .id_mismatch = "got back unsolicited response\n",
    .retry_empty_reply = false,
};

const query_style style_next = {
    .kind = PDU_GETNEXT,
    .no_session = "no session name specified\n",
    .no_variable = "no variable class specified\n",
    .blanks_to_underscores = false,
    .always_prefix = true,
    .no_memory = "cannot allocate space for var class\n",
    .report_unrecognized = false,
    .advance_counter = true,
    .build_failed = "cannot create request message\n",
    .retry_line = "receive timed out. Retrying.....\n",
    .retry_failure = true,
    .report_timeout = true,
    .wrong_kind = "incorrect response from gateway\n",
    .error_status = "response error, error status =  ",
    .id_mismatch = "mismatch in req_id of reply\n",
    .retry_empty_reply = true,
};

// As next, but the name is built like query's and a time-out passes silently.
const query_style style_mquery = {
    .kind = PDU_GETNEXT,
    .no_session = "no session name specified\n",
    .no_variable = "no variable class specified\n",
    .blanks_to_underscores = false,
    .always_prefix = false,
    .no_memory = "cannot allocate space for var class\n",
    .report_unrecognized = false,
    .advance_counter = true,
    .build_failed = "cannot create request message\n",
    .retry_line = "receive timed out. Retrying.....\n",
    .retry_failure = true,
    .report_timeout = false,
    .wrong_kind = "incorrect response from gateway\n",
    .error_status = "response error, error status =  ",
    .id_mismatch = "mismatch in req_id of reply\n",
    .retry_empty_reply = true,
};

// As query, but each request has a fresh id, and an error status names the binding blamed.
const query_style style_set = {
    .kind = PDU_SET,
    .no_session = "no session name specified for set\n",
    .no_variable = "usage: set variable type value\n",
    .blanks_to_underscores = false,
    .always_prefix = false,
    .no_memory = "cannot allocate space for variable\n",
    .report_unrecognized = true,
    .advance_counter = true,
    .build_failed = "request message cannot be created\n",
    .retry_line = "receive timed out. Retrying....\n",
    .retry_failure = false,
    .report_timeout = false,
    .wrong_kind = "response was not a response message\n",
    .error_status = nullptr,
    .id_mismatch = "got back unsolicited response\n",
    .retry_empty_reply = false,
};
