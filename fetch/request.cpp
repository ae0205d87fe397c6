// The GetRequest: one NULL binding per variable argument that converts.
#include <cstdlib>
#include <cstring>
#include "fetch/agentfetch.h"
#include "snmp/names.h"
#include "snmp/snmperr.h"
#include "snmp/varcvt.h"

namespace {

// "_iso_org_dod_internet" + argument, newly allocated; null when memory fails.
char* full_name(const char* argument, std::size_t* len) {
    std::size_t arg_len = std::strlen(argument);
    char* text = static_cast<char*>(std::malloc(NAME_PREFIX_LEN + arg_len + 1));
    if (text == nullptr) {
        return nullptr;
    }
    std::memcpy(text, NAME_PREFIX, NAME_PREFIX_LEN);
    std::memcpy(text + NAME_PREFIX_LEN, argument, arg_len + 1);
    *len = NAME_PREFIX_LEN + arg_len;
    return text;
}

// Converts one argument into the next free binding (or a scratch record once all
// sixteen are taken); returns 0 when it was added, a negative code when it was not.
int16_t convert_into(pdu* request, const char* text, std::size_t len) {
    octet_string name{};
    // The converter also stops at the terminator, so a clamped length loses nothing.
    name.len = len > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(len);
    name.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
    var_list* vars = &request->vars;
    if (vars->count >= VARS_MAX) {
        static objid scratch;
        int16_t rc = cvt_sym_to_num(&name, &scratch);
        return rc < 0 ? rc : static_cast<int16_t>(ASN_ERR_TOO_MANY_VARS);
    }
    var_bind* bind = &vars->binds[vars->count];
    int16_t rc = cvt_sym_to_num(&name, &bind->name);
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
        std::size_t len = 0;
        char* text = full_name(variables[i], &len);
        if (text == nullptr) {
            std::fprintf(err, "cannot allocate space for variable name\n");
            return 1;
        }
        int16_t rc = convert_into(request, text, len);
        std::free(text);
        if (rc < 0) {
            print_snmp_error(rc, err);
            std::fprintf(err, "variable %s ignored\n", variables[i]);
            ++*refused;
        }
    }
    return 0;
}

}  // namespace fetch
