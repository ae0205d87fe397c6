// The program's one pass: arguments, agent, request, send, wait, print, close.
#include <unistd.h>
#include "fetch/agentfetch.h"
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/security/snmpv3.h"

namespace {

// Both records are large (sixteen bindings of 128 sub-identifiers each).
pdu request_record;
pdu reply_record;
// The user and what is learned of the agent's engine, for -v 3; wiped before the end.
v3_session session;

// Exit statuses: a refused variable or any failure outranks an error status.
constexpr int status_ok = 0;
constexpr int status_failed = 1;
constexpr int status_error_status = 2;

int query_and_print(const fetch_args* args, const snmp_agent& agent, int refused, FILE* out,
                    FILE* err) {
    int16_t rc = fetch_exchange(agent, args, &session, &request_record, &reply_record);
    if (rc < 0) {
        print_snmp_error(rc, err);
        snmpclose();
        return status_failed;
    }
    // Only a Response ends the wait: the kind needs no look.
    int status = refused > 0 ? status_failed : status_ok;
    if (reply_record.error_status != 0) {
        std::fprintf(err, "error in variable. error status= %d\n",
                     static_cast<int>(reply_record.error_status));
        snmpclose();
        if (status == status_ok) status = status_error_status;
    }
    print_reply(&reply_record, out, err);
    pdu_release(&reply_record);
    snmpclose();
    return status;
}

int run_parsed(fetch_args& args, FILE* out, FILE* err) {
    snmp_agent agent{};
    if (resolve_agent(args.agent, &agent, err) != 0) return status_failed;
    int32_t req_id = static_cast<int32_t>(getpid());
    int refused = 0;
    if (fetch::build_request(req_id, args.variables, args.variable_count, &request_record, &refused,
                             err) != 0) {
        return status_failed;
    }
    // A request without a single variable asks nothing: it is not sent.
    if (request_record.vars.count == 0) return status_failed;
    if (fetch::install_interrupt_handler(err) != 0) return status_failed;
    return query_and_print(&args, agent, refused, out, err);
}

}  // namespace

int agentfetch_run(int argc, char* const* argv, FILE* out, FILE* err) {
    fetch_args args{};
    if (parse_fetch_args(argc, argv, &args, err) != 0) return status_failed;
    if (args.action == FETCH_HELP) {
        print_fetch_help(out);
        return status_ok;
    }
    if (args.action == FETCH_VERSION) {
        print_fetch_version(out);
        return status_ok;
    }
    if (cli_check_v3(&args, &session, err) != 0) {
        v3_session_wipe(&session);
        return status_failed;
    }
    int status = run_parsed(args, out, err);
    v3_session_wipe(&session);
    return status;
}
