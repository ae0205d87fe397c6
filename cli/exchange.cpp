// One exchange of the programs that print as they go, and the reports about its reply.
#include <cstdlib>
#include "cli/cli.h"
#include "snmp/snmperr.h"

int cli_exchange(snmp_session* session, const snmp_request* request, reply_pdu* reply,
                 snmp_flight* ahead, FILE* err) {
    const snmp_hooks hooks = cli_hooks();
    int16_t kind = snmp_exchange(session, request, reply, &hooks, ahead);
    if (kind < 0) {
        print_snmp_error(kind, err);
        return -1;
    }
    // Only a Response ends the wait, unless the request says otherwise.
    if (kind != PDU_RESPONSE) {
        std::fprintf(err, "response was not a response message\n");
        return -1;
    }
    return reply->error_status > 0 ? static_cast<int>(reply->error_status) : 0;
}

void cli_send_ahead(snmp_session* session, const snmp_request* request, snmp_flight* flight) {
    const snmp_hooks hooks = cli_hooks();
    snmp_send_ahead(session, request, &hooks, flight);
}

void cli_print_numeric(const objid* name, FILE* out) {
    int count = name->count < 0 ? 0 : (name->count > OBJID_MAX ? OBJID_MAX : name->count);
    for (int i = 0; i < count; i++) std::fprintf(out, ".%u", static_cast<unsigned>(name->subid[i]));
}

void cli_report_error_status(const reply_pdu* reply, FILE* err) {
    int32_t index = reply->error_index;
    int status = static_cast<int>(reply->error_status);
    if (index < 1 || static_cast<size_t>(index) > reply->count) {
        std::fprintf(err, "error in variable. error status= %d\n", status);
        return;
    }
    char* name = cli_binding_name(&reply->binds[index - 1].name);
    std::fprintf(err, "error in variable %d (%s). error status= %d\n", static_cast<int>(index),
                 name != nullptr ? name : "?", status);
    std::free(name);
}
