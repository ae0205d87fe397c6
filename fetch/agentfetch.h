// agentfetch: one GetRequest for the variables named on the command line, the reply
// printed as "name<TAB>value" lines. Every stage is a function of its own so that the
// whole road (arguments, agent, request, query, reply) can also be driven in-process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "cli/cli.h"
#include "snmp/snmp.h"

// The shared command line under agentfetch's names.
inline constexpr int32_t fetch_timeout = cli_timeout;
inline constexpr int16_t fetch_retries = cli_retries;
inline constexpr const char* fetch_version = cli_version;
using fetch_action = cli_action;
inline constexpr cli_action FETCH_QUERY = CLI_RUN;
inline constexpr cli_action FETCH_HELP = CLI_HELP;
inline constexpr cli_action FETCH_VERSION = CLI_VERSION;
using fetch_v3_args = cli_v3_args;
using fetch_args = cli_args;

// agentfetch's usage, help and operands.
extern const cli_program fetch_program;

// Reads the options (any order, before the agent), the agent and the variables. On a
// wrong count, a bad option or a bad option value writes its message and the usage
// line to err and returns 1; else fills args and returns 0. Either way every passphrase
// argument is wiped before it returns; a query's passphrases live on in copies of their
// own (args->v3) until fetch_wipe_passphrases or the exit.
int parse_fetch_args(int argc, char* const* argv, fetch_args* args, FILE* err);
// Wipes and frees the copies of the passphrases; args->v3 no longer may read them.
void fetch_wipe_passphrases();

// The help text (every option, the name forms, the exit statuses) and the version line.
void print_fetch_help(FILE* out);
void print_fetch_version(FILE* out);

namespace fetch {

// Starts the request (id, no error, no binding) and converts each variable into it.
// Variables that do not convert, and those past the sixteenth, are reported on err
// and skipped; *refused counts them. Returns 0, or 1 when memory for a name text ran out.
int build_request(int32_t req_id, char* const* variables, int count, pdu* request, int* refused,
                  FILE* err);

}  // namespace fetch

struct v3_session;

// One GetRequest to port 161 of address and one wait for its reply, a Response.
// Returns the PDU kind received, or the library's negative error code.
// version: SNMP_VERSION_1 or SNMP_VERSION_2C (a reply only of that version counts).
int16_t fetch_query(const snmp_agent& agent, const char* community, const pdu* request, pdu* reply,
                    int32_t timeout, int32_t version);
// The run's request in the version of the arguments (usm: the session of -v 3), sent again
// after each receive time-out (or unanswered discovery) while retries remain.
int16_t fetch_exchange(const snmp_agent& agent, const fetch_args* args, v3_session* usm,
                       const pdu* request, pdu* reply);


namespace fetch {

// Installs the SIGINT handler (message, transport closed, exit status 1); returns 0,
// or 1 after "Could not set SIGINT".
int install_interrupt_handler(FILE* err);

}  // namespace fetch

// The whole program; returns its exit status. Closes the transport before returning
// from every path that opened it.
int agentfetch_run(int argc, char* const* argv, FILE* out, FILE* err);
