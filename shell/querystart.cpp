#include "shell/querystart.h"

#include <cstdlib>
#include <cstring>
#include "shell/diag.h"
#include "shell/request.h"
#include "snmp/names/names.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

namespace {

bool check_call(const query_style* style, const query_call* call, const char* arg) {
    if (!call->agent_set) {
        diag("no gateway to query\n");
        return false;
    }
    if (call->session.community == nullptr) {
        diag("%s", style->no_session);
        return false;
    }
    if (arg == nullptr) {
        diag("%s", style->no_variable);
        return false;
    }
    return true;
}

int convert_argument(const query_style* style, char* arg, objid* name) {
    // The caller's buffer itself is rewritten, so "a b" becomes "a_b" in the messages below too;
    // TABs stay as they are.
    if (style->blanks_to_underscores) {
        for (char* p = arg; *p != '\0'; ++p) {
            if (*p == ' ') *p = '_';
        }
    }
    int16_t rc = cvt_typed_to_num(arg, style->always_prefix, name);
    if (rc == ERR_MEMORY) {
        diag("%s", style->no_memory);
    } else if (rc < 0 && style->report_unrecognized) {
        diag_snmp_error(rc);
        diag("variable %s unrecognized\n", arg);
    } else if (rc < 0) {
        // Named as the converter read it: a path below the internet node in full.
        bool path = cvt_typed_is_path(arg, style->always_prefix);
        diag("couldn't convert %s%s\n", path ? NAME_PREFIX : "", arg);
    }
    return rc < 0 ? -1 : 0;
}

}  // namespace

int32_t take_request_id(const query_style* style, int32_t* counter) {
    // From a counter of 1, a style that steps gets 2 and the id 3; one that does not gets the id
    // 2.
    if (style->advance_counter) advance_counter(counter);
    return request_id(*counter);
}

int start_request(const query_style* style, const query_call* call, char* arg, objid* name,
                  pdu* request) {
    if (!check_call(style, call, arg)) return -1;
    std::memset(name, 0, sizeof *name);
    if (convert_argument(style, arg, name) < 0) return -1;
    std::memset(request, 0, sizeof *request);
    if (shell::build_request(request, take_request_id(style, call->counter), name, 1) < 0) {
        diag("%s", style->build_failed);
        return -1;
    }
    return 0;
}
