// The GetRequest: one NULL binding per variable argument that converts.
#include <cstdlib>
#include <cstring>
#include "fetch/agentfetch.h"
#include "snmp/names/names.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

namespace {

// Converts one argument, in any form users type, into the next free binding (or a scratch
// record once all sixteen are taken); returns 0 when it was added, a negative code when
// it was not.
int16_t convert_into(pdu* request, const char* typed) {
    var_list* vars = &request->vars;
    if (vars->count >= VARS_MAX) {
        static objid scratch;
        int16_t rc = cvt_typed_to_num(typed, true, &scratch);
        return rc < 0 ? rc : static_cast<int16_t>(ASN_ERR_TOO_MANY_VARS);
    }
    var_bind* bind = &vars->binds[vars->count];
    int16_t rc = cvt_typed_to_num(typed, true, &bind->name);
    if (rc < 0) {
        return rc;
    }
    bind->value.type = VT_NULL;
    vars->count++;
    return 0;
}

}  // namespace

namespace fetch {

int build_request(int32_t req_id, char* const* variables, int count, pdu* request, int* refused,
                  FILE* err) {
    // Only the header and the count: bindings are written as they are taken, and
    // leaving the rest alone spares touching pages of a record that is mostly unused.
    request->req_id = req_id;
    request->error_status = 0;
    request->error_index = 0;
    request->vars.count = 0;
    *refused = 0;
    for (int i = 0; i < count; i++) {
        int16_t rc = convert_into(request, variables[i]);
        if (rc < 0) {
            print_snmp_error(rc, err);
            std::fprintf(err, "variable %s ignored\n", variables[i]);
            ++*refused;
        }
    }
    return 0;
}

}  // namespace fetch
