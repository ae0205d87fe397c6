// The program's one pass: arguments, agent, the bindings, one SetRequest, the reply.
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include "set/agentset.h"
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/security/snmpv3.h"
#include "snmp/names/varcvt.h"

namespace {

v3_session usm;
// Both records are large (sixteen bindings of 128 sub-identifiers each).
var_list request_vars;
pdu reply_record;

// Releases the string storage set_value_of allocated (not the arguments' own).
void release_values(char* const* operands) {
    for (int i = 0; i < request_vars.count; i++) {
        char letter = operands[3 * i + 1][0];
        if (letter == 'x' || letter == 'd' || letter == 'b')
            std::free(request_vars.binds[i].value.string.data);
    }
    request_vars.count = 0;
}

// Every variable, type and value into request_vars; 0, or 1 after the first refusal.
int build_bindings(char* const* operands, int count, FILE* err) {
    request_vars.count = 0;
    for (int i = 0; i + 2 < count; i += 3) {
        var_bind* bind = &request_vars.binds[request_vars.count];
        int16_t rc = cvt_typed_to_num(operands[i], true, &bind->name);
        if (rc < 0) {
            print_snmp_error(rc, err);
            std::fprintf(err, "variable %s unrecognized\n", operands[i]);
            return 1;
        }
        if (set_value_of(operands[i], operands[i + 1], operands[i + 2], &bind->value, err) != 0)
            return 1;
        request_vars.count++;
    }
    return 0;
}

int set_and_print(const cli_args& args, const snmp_agent& address, FILE* out, FILE* err) {
    snmp_session session = cli_session(&args, address, &usm);
    const snmp_request set{PDU_SET,
                           static_cast<int32_t>(getpid()),
                           request_vars.binds,
                           static_cast<size_t>(request_vars.count),
                           0,
                           0,
                           false,
                           false};
    reply_pdu reply = reply_over(&reply_record);
    reply.req_id = reply.error_status = reply.error_index = 0;
    int rc = cli_exchange(&session, &set, &reply, nullptr, err);
    snmpclose();
    if (rc < 0) {
        reply_release(&reply);
        return CLI_STATUS_FAILED;
    }
    if (rc > 0) cli_report_error_status(&reply, err);
    for (size_t i = 0; i < reply.count; i++)
        cli_print_binding(&reply.binds[i], static_cast<int>(i), out, err);
    reply_release(&reply);
    return rc > 0 ? CLI_STATUS_ERROR_STATUS : CLI_STATUS_OK;
}

int run_parsed(cli_args& args, FILE* out, FILE* err) {
    if (args.variable_count % 3 != 0) {
        std::fprintf(err, "wrong number of command line arguments %d\n", args.variable_count + 1);
        std::fputs(set_program.usage, err);
        return CLI_STATUS_FAILED;
    }
    snmp_agent address{};
    if (resolve_agent(args.agent, &address, err) != 0) return CLI_STATUS_FAILED;
    int status = CLI_STATUS_FAILED;
    if (build_bindings(args.variables, args.variable_count, err) == 0 &&
        cli_install_interrupt(err) == 0)
        status = set_and_print(args, address, out, err);
    release_values(args.variables);
    return status;
}

}  // namespace

int agentset_run(int argc, char* const* argv, FILE* out, FILE* err) {
    cli_args args{};
    return cli_main(&set_program, argc, argv, &args, &usm, run_parsed, out, err);
}
