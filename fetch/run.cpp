// The program's one pass: arguments, agent, request, send, wait, print, close.
#include <unistd.h>
#include "fetch/agentfetch.h"
#include "snmp/snmperr.h"
#include "snmp/snmptrans.h"

namespace {

// Both records are large (sixteen bindings of 128 sub-identifiers each).
pdu request_record;
pdu reply_record;

int query_and_print(const fetch_args* args, const uint8_t address[4], FILE* out, FILE* err) {
    int16_t rc =
        fetch_query(address, args->community, &request_record, &reply_record, fetch_timeout);
    if (rc < 0) {
        print_snmp_error(rc, err);
        snmpclose();
        return 1;
    }
    // The kind is not examined: a Trap is printed like a reply.
    if (reply_record.error_status != 0) {
        std::fprintf(err, "error in variable. error status= %d\n",
                     static_cast<int>(reply_record.error_status));
        snmpclose();
    }
    print_reply(&reply_record, out, err);
    pdu_release(&reply_record);
    snmpclose();
    return 0;
}

}  // namespace

int agentfetch_run(int argc, char* const* argv, FILE* out, FILE* err) {
    fetch_args args{};
    if (parse_fetch_args(argc, argv, &args, err) != 0) {
        return 1;
    }
    uint8_t address[4] = {};
    if (resolve_agent(args.agent, address, err) != 0) {
        return 1;
    }
    int32_t req_id = static_cast<int32_t>(getpid());
    if (build_request(req_id, args.variables, args.variable_count, &request_record, err) != 0) {
        return 1;
    }
    if (install_interrupt_handler(err) != 0) {
        return 1;
    }
    return query_and_print(&args, address, out, err);
}
