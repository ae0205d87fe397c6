#include "shell/querystart.h"

#include <cstdlib>
#include <cstring>
#include "shell/diag.h"
#include "shell/request.h"
#include "snmp/names.h"
#include "snmp/varcvt.h"

namespace {

bool check_call(const query_style* style, const query_call* call, const char* arg) {
    static const uint8_t no_agent[4] = {0, 0, 0, 0};
    if (call->agent == nullptr || std::memcmp(call->agent, no_agent, sizeof no_agent) == 0) {
        diag("no gateway to query\n");
        return false;
    }
    if (call->community == nullptr) {
        diag("%s", style->no_session);
        return false;
    }
    if (arg == nullptr) {
        diag("%s", style->no_variable);
        return false;
    }
    return true;
}

// The text handed to the converter, newly allocated; null when memory fails.
char* name_text(const query_style* style, const char* arg) {
    bool prefixed = style->always_prefix || arg[0] == '_';
    std::size_t prefix_len = prefixed ? NAME_PREFIX_LEN : 0;
    std::size_t arg_len = std::strlen(arg);
    char* text = static_cast<char*>(std::malloc(prefix_len + arg_len + 1));
    if (text == nullptr) return nullptr;
    std::memcpy(text, NAME_PREFIX, prefix_len);
    std::memcpy(text + prefix_len, arg, arg_len + 1);
    return text;
}

int convert_argument(const query_style* style, char* arg, objid* name) {
    if (style->blanks_to_underscores) {
        for (char* p = arg; *p != '\0'; ++p) {
            if (*p == ' ') *p = '_';
        }
    }
    char* text = name_text(style, arg);
    if (text == nullptr) {
        diag("%s", style->no_memory);
        return -1;
    }
    std::size_t len = std::strlen(text);
    octet_string symbolic = {static_cast<uint16_t>(len > UINT16_MAX ? UINT16_MAX : len),
                             reinterpret_cast<uint8_t*>(text)};
    int16_t rc = cvt_sym_to_num(&symbolic, name);
    if (rc < 0 && style->report_unrecognized) {
        diag_snmp_error(rc);
        diag("variable %s unrecognized\n", arg);
    } else if (rc < 0) {
        diag("couldn't convert %s\n", text);
    }
    std::free(text);
    return rc < 0 ? -1 : 0;
}

}  // namespace

int32_t take_request_id(const query_style* style, int32_t* counter) {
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
