// agentfetch: one GetRequest for the variables named on the command line, the reply
// printed as "name<TAB>value" lines. Every stage is a function of its own so that the
// whole road (arguments, agent, request, query, reply) can also be driven in-process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "snmp/snmp.h"

// Text put in front of every variable argument, and left out of every printed name.
inline constexpr char fetch_name_prefix[] = "_iso_org_dod_internet";
inline constexpr std::size_t fetch_name_prefix_len = sizeof(fetch_name_prefix) - 1;
// Seconds allowed for the send and for the wait; there are no retries.
inline constexpr int32_t fetch_timeout = 60;

struct fetch_args {
    const char* community;   // "-c" argument, else "public"
    const char* agent;       // host name or dotted address
    char* const* variables;  // variable arguments, command-line order
    int variable_count;
};

// Checks the command line; on a wrong count writes the two usage lines to err and
// returns 1, else fills args and returns 0.
int parse_fetch_args(int argc, char* const* argv, fetch_args* args, FILE* err);

// Agent text to its IPv4 address (network order); returns 0, or 1 after the message.
int resolve_agent(const char* text, uint8_t address[4], FILE* err);

// Starts the request (id, no error, no binding) and converts each variable into it.
// Variables that do not convert, and those past the sixteenth, are reported on err
// and skipped. Returns 0, or 1 when memory for a name text ran out.
int build_request(int32_t req_id, char* const* variables, int count, pdu* request, FILE* err);

// One GetRequest to port 161 of address and one wait for its reply (or a Trap).
// Returns the PDU kind received, or the library's negative error code.
int16_t fetch_query(const uint8_t address[4], const char* community, const pdu* request, pdu* reply,
                    int32_t timeout);

// Writes one line per binding of reply to out; conversion failures go to err.
void print_reply(const pdu* reply, FILE* out, FILE* err);

// The part of a composed name that is shown: what follows the internet prefix, or the
// whole name when it does not lie below that node.
const char* shown_name(const char* name, std::size_t len);

// Installs the SIGINT handler (message, transport closed, exit status 1); returns 0,
// or 1 after "Could not set SIGINT".
int install_interrupt_handler(FILE* err);

// The whole program; returns its exit status. Closes the transport before returning
// from every path that opened it.
int agentfetch_run(int argc, char* const* argv, FILE* out, FILE* err);
