// The program's one pass: arguments, agent, the columns, their walk, the table.
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/security/snmpv3.h"
#include "snmp/names/varcvt.h"
#include "snmp/session/walk.h"
#include "table/agenttable.h"

namespace {

// The most bindings a datagram can hold: a binding takes at least six octets.
constexpr size_t DATAGRAM_BINDINGS = static_cast<size_t>(SNMP_DATAGRAM_MAX) / 6;
// Version 1's noSuchName: the blamed column is at the end of the view.
constexpr int32_t ERR_NO_SUCH_NAME = 2;

v3_session usm;
// The bindings of one request: every column in versions 2c and 3.
std::vector<var_bind> request_binds;

struct column_walk {
    objid last;  // the last name taken, the column itself at first
    bool done;
};

struct table_walk {
    const table_options* options;
    const std::vector<table_column>* columns;
    std::vector<column_walk> state;
    snmp_session session;
    int32_t id;
    int32_t repetitions;
    table_rows rows;
    reply_pdu reply;
    FILE* err;
};

// Takes the binding for column c if it is the column's next cell. False when it is not;
// *failed when its name does not increase (after the message).
bool take(table_walk* w, size_t c, const var_bind* got, bool* failed) {
    const table_column& column = (*w->columns)[c];
    column_walk& s = w->state[c];
    if (!objid_has_prefix(&got->name, &column.id) || got->value.type == VT_END_OF_MIB_VIEW)
        return false;
    if (objid_compare(&got->name, &s.last) <= 0) {
        std::fputs("Error: OID not increasing: ", w->err);
        cli_print_numeric(&s.last, w->err);
        std::fputs(" >= ", w->err);
        cli_print_numeric(&got->name, w->err);
        std::fputc('\n', w->err);
        *failed = true;
        return false;
    }
    s.last = got->name;
    std::vector<uint32_t> index(got->name.subid + column.id.count,
                                got->name.subid + got->name.count);
    auto row = w->rows.find(index);
    if (row == w->rows.end())
        row = w->rows.emplace(index, std::vector<table_cell>(w->columns->size())).first;
    row->second[c] = table_cell{true, cli_value_text(got, w->err)};
    return true;
}

// The reply to the request for the columns in chunk; 0, or the exit status of a failure.
int take_reply(table_walk* w, const std::vector<size_t>& chunk) {
    std::vector<bool> ended(chunk.size(), false);
    bool progress = false;
    bool failed = false;
    for (size_t i = 0; i < w->reply.count && !failed; i++) {
        size_t k = i % chunk.size();
        if (ended[k]) continue;
        if (take(w, chunk[k], &w->reply.binds[i], &failed)) {
            progress = true;
        } else {
            ended[k] = true;
        }
    }
    if (failed) return CLI_STATUS_FAILED;
    for (size_t k = 0; k < chunk.size(); k++) {
        // A column the reply left out entirely cannot go on either, when nothing went on.
        if (ended[k] || (!progress && w->reply.count < chunk.size()))
            w->state[chunk[k]].done = true;
    }
    return 0;
}

// One request for the columns in chunk and its reply; 0, or the exit status of a failure.
int step(table_walk* w, const std::vector<size_t>& chunk) {
    const bool bulk = w->session.version != SNMP_VERSION_1;
    for (;;) {
        request_binds.resize(chunk.size());
        for (size_t k = 0; k < chunk.size(); k++) {
            var_bind* bind = &request_binds[k];
            bind->name = w->state[chunk[k]].last;
            std::memset(&bind->value, 0, sizeof bind->value);
            bind->value.type = VT_NULL;
        }
        w->id = w->id == INT32_MAX ? 1 : w->id + 1;
        const snmp_request request{bulk ? PDU_GETBULK : PDU_GETNEXT,
                                   w->id,
                                   request_binds.data(),
                                   request_binds.size(),
                                   0,
                                   bulk ? w->repetitions : 0,
                                   false,
                                   false};
        int rc = cli_exchange(&w->session, &request, &w->reply, nullptr, w->err);
        if (rc < 0) return CLI_STATUS_FAILED;
        if (rc == SNMP_ERR_TOO_BIG && bulk && w->repetitions > 1) {
            w->repetitions /= 2;
            continue;
        }
        if (rc == ERR_NO_SUCH_NAME && !bulk) {
            // The blamed column has ended; the others are asked again without it.
            int32_t at = w->reply.error_index;
            if (at < 1 || static_cast<size_t>(at) > chunk.size()) {
                for (size_t c : chunk) w->state[c].done = true;
            } else {
                w->state[chunk[static_cast<size_t>(at - 1)]].done = true;
            }
            return 0;
        }
        if (rc > 0) {
            cli_report_error_status(&w->reply, w->err);
            return CLI_STATUS_ERROR_STATUS;
        }
        int status = take_reply(w, chunk);
        reply_release(&w->reply);
        return status;
    }
}

// Every column together, until each has ended: in one request in versions 2c and 3, in
// requests of at most a version 1 record's sixteen bindings in version 1.
int walk_columns(table_walk* w) {
    const size_t per_request = w->session.version == SNMP_VERSION_1
                                   ? static_cast<size_t>(VARS_MAX)
                                   : std::max<size_t>(1, w->state.size());
    for (;;) {
        std::vector<size_t> active;
        for (size_t c = 0; c < w->state.size(); c++) {
            if (!w->state[c].done) active.push_back(c);
        }
        if (active.empty()) return 0;
        for (size_t from = 0; from < active.size(); from += per_request) {
            size_t to = std::min(active.size(), from + per_request);
            std::vector<size_t> chunk(active.begin() + static_cast<long>(from),
                                      active.begin() + static_cast<long>(to));
            int status = step(w, chunk);
            reply_release(&w->reply);
            if (status != 0) return status;
        }
    }
}

int run_parsed(cli_args& args, FILE* out, FILE* err) {
    const table_options& options = *static_cast<const table_options*>(args.own);
    snmp_agent address{};
    if (resolve_agent(args.agent, &address, err) != 0) return CLI_STATUS_FAILED;
    const char* text = args.variables[0];
    objid node{};
    int16_t rc = cvt_typed_to_num(text, true, &node);
    if (rc < 0) {
        print_snmp_error(rc, err);
        std::fprintf(err, "variable %s unrecognized\n", text);
        return CLI_STATUS_FAILED;
    }
    std::vector<table_column> columns;
    if (table_columns(text, &node, &columns, err) != 0) return CLI_STATUS_FAILED;
    if (cli_install_interrupt(err) != 0) return CLI_STATUS_FAILED;
    const bool bulk = args.version != SNMP_VERSION_1;
    size_t room = bulk ? DATAGRAM_BINDINGS : static_cast<size_t>(VARS_MAX);
    auto* binds = static_cast<var_bind*>(std::calloc(room, sizeof(var_bind)));
    if (binds == nullptr) {
        std::fprintf(err, "out of memory for the reply\n");
        return CLI_STATUS_FAILED;
    }
    table_walk w{&options,
                 &columns,
                 {},
                 cli_session(&args, address, &usm),
                 static_cast<int32_t>(getpid()) - 1,
                 options.max_repetitions,
                 {},
                 reply_pdu{0, 0, 0, 0, room, binds},
                 err};
    for (const table_column& c : columns) w.state.push_back(column_walk{c.id, false});
    int status = walk_columns(&w);
    snmpclose();
    std::free(binds);
    if (status == 0) print_table(options, columns, w.rows, out);
    return status;
}

}  // namespace

int agenttable_run(int argc, char* const* argv, FILE* out, FILE* err) {
    table_options options{nullptr, false, false, false, false, 10};
    cli_args args{};
    args.own = &options;
    return cli_main(&table_program, argc, argv, &args, &usm, run_parsed, out, err);
}
