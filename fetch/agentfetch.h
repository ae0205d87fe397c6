// agentfetch: one GetRequest for the variables named on the command line, the reply
// printed as "name<TAB>value" lines. Every stage is a function of its own so that the
// whole road (arguments, agent, request, query, reply) can also be driven in-process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "snmp/agent_text.h"
#include "snmp/snmp.h"

// Seconds allowed for the send and for each wait, and the further attempts after a
// receive time-out, when the command line does not say.
inline constexpr int32_t fetch_timeout = 60;
inline constexpr int16_t fetch_retries = 0;
// The version the package carries.
inline constexpr char fetch_version[] = "3.1";

// What the run does once the command line is read.
enum fetch_action {
    FETCH_QUERY,    // ask the agent
    FETCH_HELP,     // print the help text, status 0
    FETCH_VERSION,  // print the version line, status 0
};

// What the command line says about SNMPv3 security; -1 and null where it says nothing.
struct fetch_v3_args {
    const char* user;     // "-u"
    int16_t level;        // "-l", USM_LEVEL_*
    int16_t auth;         // "-a", USM_AUTH_*
    char* auth_pass;      // "-A": a copy, its argument wiped once the options are read
    int16_t priv;         // "-x", USM_PRIV_*
    char* priv_pass;      // "-X" (likewise)
    const char* context;  // "-n"
    bool given;           // any of them appeared
};

struct fetch_args {
    fetch_action action;
    const char* community;   // "-c" argument, else "public"
    int32_t timeout;         // "-t" seconds, else fetch_timeout
    int16_t retries;         // "-r" further attempts, else fetch_retries
    int32_t version;         // "-v" message version, else SNMP_VERSION_1
    fetch_v3_args v3;        // "-u -l -a -A -x -X -n", for version 3 only
    const char* agent;       // host name or dotted address
    char* const* variables;  // variable arguments, command-line order
    int variable_count;
};

// How an option takes its value.
enum option_value {
    OPTION_FLAG,    // none: the argument is the option's whole text
    OPTION_NEXT,    // the next argument; characters after the option's two are ignored
    OPTION_JOINED,  // the rest of the argument ("-t5"), else the next argument ("-t 5")
};

// One option of the command line. set stores the value (null for a flag) and returns
// 0, or 1 after a one-line message on err naming the option.
struct fetch_option {
    const char* name;        // "-t"; a flag may also be a long name ("--help")
    option_value value;      //
    const char* value_name;  // shown in the usage and help texts; null for a flag
    const char* help;        // one line of the help text
    int (*set)(fetch_args* args, const char* name, const char* value, FILE* err);
};

// The options, in the order of the help text.
extern const fetch_option fetch_options[];
extern const int fetch_option_count;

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

// Agent text, in any form of the agent syntax, to the agent; returns 0, or 1 after the
// message ("couldn't get address for %s", or "couldn't convert %s" for a text that fits
// no form or has a part too large for its bytes).
int resolve_agent(const char* text, snmp_agent* agent, FILE* err);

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

// Makes the session of "-v 3" from the command line and the environment (a missing
// passphrase comes from AGENT_AUTH_PASSPHRASE or AGENT_PRIV_PASSPHRASE). Returns 0, or 1
// after a one-line message.
int fetch_v3_setup(fetch_args* args, v3_session* session, FILE* err);
// Writes one line per binding of reply to out; conversion failures go to err.
void print_reply(const pdu* reply, FILE* out, FILE* err);

namespace fetch {

// Installs the SIGINT handler (message, transport closed, exit status 1); returns 0,
// or 1 after "Could not set SIGINT".
int install_interrupt_handler(FILE* err);

}  // namespace fetch

// Writes out what out still holds; status when out took everything, else 1 after a
// message on err.
int fetch_output_status(int status, FILE* out, FILE* err);

// The whole program; returns its exit status. Closes the transport before returning
// from every path that opened it.
int agentfetch_run(int argc, char* const* argv, FILE* out, FILE* err);
