// The program's one pass: arguments, agent, the subtree's root, the walk, the count.
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/security/snmpv3.h"
#include "snmp/names/varcvt.h"
#include "snmp/session/walk.h"
#include "walk/agentwalk.h"

namespace {

// The mib subtree, walked when no variable is given.
constexpr char default_root[] = "1.3.6.1.2.1";
// The most bindings a datagram can hold: a binding takes at least six octets.
constexpr size_t DATAGRAM_BINDINGS = static_cast<size_t>(SNMP_DATAGRAM_MAX) / 6;
// Version 1's noSuchName: at the end of the view, the walk's normal end.
constexpr int32_t ERR_NO_SUCH_NAME = 2;

v3_session usm;
objid root;
objid end_name;

struct walk_run {
    const walk_options* options;
    snmp_session session;
    int32_t next_id;
    int status;  // the exit status so far
    FILE* out;
    FILE* err;
    std::unordered_set<std::string> seen;  // -Cc: every name taken
};

int32_t agentwalk_next_id(void* ctx) {
    auto* run = static_cast<walk_run*>(ctx);
    run->next_id = run->next_id == INT32_MAX ? 1 : run->next_id + 1;
    return run->next_id;
}

int agentwalk_exchange(void* ctx, const snmp_request* request, reply_pdu* reply,
                       snmp_flight* ahead) {
    auto* run = static_cast<walk_run*>(ctx);
    int rc = cli_exchange(&run->session, request, reply, ahead, run->err);
    if (rc == 0) return WALK_REPLY;
    if (rc < 0) {
        run->status = CLI_STATUS_FAILED;
        return WALK_FAILED;
    }
    if (rc == SNMP_ERR_TOO_BIG && request->kind == PDU_GETBULK && request->max_repetitions > 1)
        return WALK_TOO_BIG;
    if (rc == ERR_NO_SUCH_NAME && run->session.version == SNMP_VERSION_1) return WALK_AT_END;
    cli_report_error_status(reply, run->err);
    run->status = CLI_STATUS_ERROR_STATUS;
    return WALK_FAILED;
}

void agentwalk_send_ahead(void* ctx, const snmp_request* request, snmp_flight* flight) {
    cli_send_ahead(&static_cast<walk_run*>(ctx)->session, request, flight);
}

std::string key_of(const objid* name) {
    int count = name->count < 0 ? 0 : name->count;
    return std::string(reinterpret_cast<const char*>(name->subid),
                       static_cast<size_t>(count) * sizeof name->subid[0]);
}

walk_check agentwalk_check(void* ctx, const var_bind* got, const objid*, int order) {
    auto* run = static_cast<walk_run*>(ctx);
    if (run->options->end != nullptr && objid_compare(&got->name, &end_name) >= 0) return WALK_END;
    if (run->options->check_increasing) return order <= 0 ? WALK_REFUSED : WALK_TAKE;
    // Unchecked, the names may go any way; one seen before means the agent loops.
    return run->seen.insert(key_of(&got->name)).second ? WALK_TAKE : WALK_REFUSED;
}

bool agentwalk_print(void* ctx, const var_bind* bind) {
    auto* run = static_cast<walk_run*>(ctx);
    cli_print_binding(bind, 0, run->out, run->err);
    cli_interrupt_check();
    return true;
}

int agentwalk_refused(void* ctx, const var_bind* got, const objid* last) {
    auto* run = static_cast<walk_run*>(ctx);
    std::fflush(run->out);
    if (run->options->check_increasing) {
        std::fputs("Error: OID not increasing: ", run->err);
        cli_print_numeric(last, run->err);
        std::fputs(" >= ", run->err);
    } else {
        std::fputs("Error: OID repeated: ", run->err);
    }
    cli_print_numeric(&got->name, run->err);
    std::fputc('\n', run->err);
    run->status = CLI_STATUS_FAILED;
    return -1;
}

// A GetRequest of the root itself; its bindings printed as they come (none after an error
// status, which ends nothing). Returns how many.
size_t get_root(walk_run* run, reply_pdu* reply) {
    var_list names{};
    names.count = 1;
    names.binds[0].name = root;
    names.binds[0].value.type = VT_NULL;
    const snmp_request get{PDU_GET, agentwalk_next_id(run), names.binds, 1, 0, 0, false, false};
    int rc = cli_exchange(&run->session, &get, reply, nullptr, run->err);
    size_t printed = 0;
    if (rc < 0) {
        run->status = CLI_STATUS_FAILED;
    } else if (rc == 0) {
        // As snmpwalk does, version 2's exceptions too.
        for (size_t i = 0; i < reply->count; i++, printed++) agentwalk_print(run, &reply->binds[i]);
    }
    reply_release(reply);
    return printed;
}

int convert(const char* text, objid* into, FILE* err) {
    int16_t rc = cvt_typed_to_num(text, true, into);
    if (rc >= 0) return 0;
    print_snmp_error(rc, err);
    std::fprintf(err, "variable %s unrecognized\n", text);
    return 1;
}

int walk(walk_run* run) {
    const bool bulk = run->session.version != SNMP_VERSION_1;
    size_t room = bulk ? DATAGRAM_BINDINGS : static_cast<size_t>(VARS_MAX);
    auto* binds = static_cast<var_bind*>(std::calloc(room, sizeof(var_bind)));
    if (binds == nullptr) {
        std::fprintf(run->err, "out of memory for the reply\n");
        return CLI_STATUS_FAILED;
    }
    reply_pdu reply{0, 0, 0, 0, room, binds};
    size_t found = 0;
    if (run->options->include_root) found += get_root(run, &reply);
    if (run->status == CLI_STATUS_OK) {
        const walk_plan plan{&root,
                             &root,
                             agentwalk_next_id(run),
                             bulk ? PDU_GETBULK : PDU_GETNEXT,
                             bulk ? run->options->non_repeaters : 0,
                             bulk ? run->options->max_repetitions : 0,
                             bulk,
                             false};
        const walk_hooks hooks{run,
                               agentwalk_next_id,
                               agentwalk_exchange,
                               agentwalk_send_ahead,
                               agentwalk_check,
                               agentwalk_print,
                               agentwalk_refused};
        size_t printed = 0;
        snmp_walk(&plan, &hooks, &reply, &printed);
        reply_release(&reply);
        found += printed;
        if (run->status == CLI_STATUS_OK && printed == 0 && run->options->get_if_empty &&
            !run->options->include_root)
            found += get_root(run, &reply);
    }
    std::free(binds);
    snmpclose();
    if (run->options->count && run->status == CLI_STATUS_OK)
        std::fprintf(run->out, "Variables found: %zu\n", found);
    return run->status;
}

int run_parsed(cli_args& args, FILE* out, FILE* err) {
    const walk_options& options = *static_cast<const walk_options*>(args.own);
    snmp_agent address{};
    if (resolve_agent(args.agent, &address, err) != 0) return CLI_STATUS_FAILED;
    if (convert(args.variable_count > 0 ? args.variables[0] : default_root, &root, err) != 0)
        return CLI_STATUS_FAILED;
    if (options.end != nullptr && convert(options.end, &end_name, err) != 0)
        return CLI_STATUS_FAILED;
    if (cli_install_interrupt(err) != 0) return CLI_STATUS_FAILED;
    walk_run run{&options,
                 cli_session(&args, address, &usm),
                 static_cast<int32_t>(getpid()),
                 CLI_STATUS_OK,
                 out,
                 err,
                 {}};
    // The first id is the process's, as agentfetch's.
    run.next_id--;
    return walk(&run);
}

}  // namespace

int agentwalk_run(int argc, char* const* argv, FILE* out, FILE* err) {
    walk_options options{10, 0, true, nullptr, false, true, false};
    cli_args args{};
    args.own = &options;
    return cli_main(&walk_program, argc, argv, &args, &usm, run_parsed, out, err);
}
