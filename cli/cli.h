// What every command-line program shares: the one option table (-c -t -r -v -u -l -a -A -x
// -X -n -O -h -V), its parser with room for a program's own -C letters, the help text, the
// SNMPv3 setup, the agent's resolution, the session made from the arguments, the binding
// line, the end by Ctrl-C and the exit statuses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include "snmp/session/session.h"
#include "snmp/snmp.h"

// Exit statuses, as Net-SNMP's tools have them.
inline constexpr int CLI_STATUS_OK = 0;
inline constexpr int CLI_STATUS_FAILED = 1;
inline constexpr int CLI_STATUS_ERROR_STATUS = 2;  // the agent answered with an error status
inline constexpr int CLI_STATUS_INTERRUPTED = 130;

// Seconds allowed for the send and for each wait, and the further attempts after a
// receive time-out, when the command line does not say.
inline constexpr int32_t cli_timeout = 60;
inline constexpr int16_t cli_retries = 0;
// The version the package carries.
inline constexpr char cli_version[] = "3.1";

// What the run does once the command line is read.
enum cli_action {
    CLI_RUN,      // ask the agent
    CLI_HELP,     // print the help text, status 0
    CLI_VERSION,  // print the version line, status 0
};

// What the command line says about SNMPv3 security; -1 and null where it says nothing.
struct cli_v3_args {
    const char* user;     // "-u"
    int16_t level;        // "-l", USM_LEVEL_*
    int16_t auth;         // "-a", USM_AUTH_*
    char* auth_pass;      // "-A": a copy, its argument wiped once the options are read
    int16_t priv;         // "-x", USM_PRIV_*
    char* priv_pass;      // "-X" (likewise)
    const char* context;  // "-n"
    bool given;           // any of them appeared
};

struct cli_args {
    cli_action action;
    const char* community;   // "-c" argument, else "public"
    int32_t timeout;         // "-t" seconds, else cli_timeout
    int16_t retries;         // "-r" further attempts, else cli_retries
    int32_t version;         // "-v" message version, else SNMP_VERSION_1
    cli_v3_args v3;          // "-u -l -a -A -x -X -n", for version 3 only
    const char* agent;       // host name or dotted address
    char* const* variables;  // the arguments after the agent, command-line order
    int variable_count;
    uint32_t output;  // "-O" letters (display::output_letter bits), else 0: the plain form
    void* own;  // the program's own option record, which its -C letters fill
};

// How an option takes its value.
enum option_value {
    OPTION_FLAG,    // none: the argument is the option's whole text
    OPTION_NEXT,    // the next argument; characters after the option's two are ignored
    OPTION_JOINED,  // the rest of the argument ("-t5"), else the next argument ("-t 5")
};

// One option of the command line. set stores the value (null for a flag) and returns
// 0, or 1 after a one-line message on err naming the option.
struct cli_option {
    const char* name;        // "-t"; a flag may also be a long name ("--help")
    option_value value;      //
    const char* value_name;  // shown in the usage and help texts; null for a flag
    const char* help;        // one line of the help text
    int (*set)(cli_args* args, const char* name, const char* value, FILE* err);
};

// The options, in the order of the help text.
extern const cli_option cli_options[];
extern const int cli_option_count;

// What sets one program apart on its command line and in its help.
struct cli_program {
    const char* name;            // "agentwalk"
    const char* usage;           // the line after a refused command line, with its newline
    const char* own_synopsis;    // the program's own options in the synopsis (" [-C...]"), or ""
    const char* operands;        // the synopsis after the options (" agent variable...")
    int min_operands;            // arguments after the agent, at least
    int max_operands;            // and at most; -1 for no limit
    const char* summary;         // the help text's paragraph under the synopsis
    const char* own_help;        // help lines of the program's own options, or ""
    const char* operand_help;    // help lines after the agent's
    const char* exit_help;       // the help text's last paragraph
    // The letters of one "-C" argument (after "-C"); next is the argument after it, or
    // null. Stores them into args->own and sets *took_next when it used next. Returns 0,
    // or 1 after a message. Null: the program takes no -C.
    int (*own_letters)(cli_args* args, const char* letters, const char* next, bool* took_next,
                       FILE* err);
};

// For a program's -C letters: the value of a letter, the rest of its argument or else the
// next argument (*took_next then true); and a decimal number from 0 to 65535, digits only.
const char* cli_letter_value(const char* rest, const char* next, bool* took_next);
bool cli_letter_number(const char* text, int32_t* value);

// Reads the options (any order, before the agent), the agent and the operands. On a
// wrong count, a bad option or a bad option value writes its message and the usage line
// to err and returns 1; else fills args (args->own set by the caller beforehand) and
// returns 0. Either way every passphrase argument is wiped before it returns; a run's
// passphrases live on in copies of their own (args->v3) until cli_wipe_passphrases or
// the exit.
int cli_parse_args(const cli_program* program, int argc, char* const* argv, cli_args* args,
                   FILE* err);
// Wipes and frees the copies of the passphrases; args->v3 no longer may read them.
void cli_wipe_passphrases();

// The help text (every option, the operands, the exit statuses) and the version line.
void cli_print_help(const cli_program* program, FILE* out);
void cli_print_version(const cli_program* program, FILE* out);

// A program's whole run after its own records are set up: the arguments read (args->own
// already pointing at the program's options), -h and -V answered, the v3 setup made in
// usm, then run, and usm wiped. Returns the exit status.
int cli_main(const cli_program* program, int argc, char* const* argv, cli_args* args,
             v3_session* usm, int (*run)(cli_args& args, FILE* out, FILE* err), FILE* out,
             FILE* err);

// Makes the session of "-v 3" from the command line and the environment (a missing
// passphrase comes from AGENT_AUTH_PASSPHRASE or AGENT_PRIV_PASSPHRASE). Returns 0, or 1
// after a one-line message.
int cli_v3_setup(cli_args* args, v3_session* session, FILE* err);
// The security options belong to version 3: refused with another version ("options -u
// ... need -v 3"), else the session of -v 3. 0, or 1 after the message.
int cli_check_v3(cli_args* args, v3_session* session, FILE* err);

// Agent text, in any form of the agent syntax, to the agent; returns 0, or 1 after the
// message ("couldn't get address for %s", or "couldn't convert %s" for a text that fits
// no form or has a part too large for its bytes). Every program resolves its agent here.
int resolve_agent(const char* text, snmp_agent* agent, FILE* err);

// The session of a run: the agent, the community, the time-outs, the retries and the
// version (usm: the session of -v 3, or null).
snmp_session cli_session_of(const snmp_agent& agent, const char* community, int32_t timeout,
                            int16_t retries, int32_t version, v3_session* usm);
snmp_session cli_session(const cli_args* args, const snmp_agent& agent, v3_session* usm);

// The output forms of this run's bindings: the -O letters the last cli_parse_args read
// (0: the plain form below).
extern uint32_t cli_output_forms;

// One binding as "name<TAB>value" and a newline (the name without the internet prefix);
// a name that does not convert is reported on err, with index, and nothing is printed.
// False when nothing was printed.
bool cli_print_binding(const var_bind* bind, int index, FILE* out, FILE* err);
// The value of a binding alone: as printed after the tab, or with the -O letters as
// "-Oqv" adds them (no name, no type). Diagnostics go to err.
std::string cli_value_text(const var_bind* bind, FILE* err);
// The name of a binding as cli_print_binding shows it, newly allocated (free()); null
// when it does not convert.
char* cli_binding_name(const objid* name);
// Writes one line per binding of reply to out; conversion failures go to err.
void print_reply(const pdu* reply, FILE* out, FILE* err);

// Writes out what out still holds; status when out took everything, else 1 after a
// message on err.
int cli_output_status(int status, FILE* out, FILE* err);

// Ctrl-C for the programs other than agentfetch: inside a send or a wait it ends the run
// at once, with what was printed written out and status 130; elsewhere it is noted and
// takes effect at the next send or wait, or at cli_interrupt_check. Returns 0, or 1 after
// "Could not set SIGINT".
int cli_install_interrupt(FILE* err);
// The hooks' window (ctx unused): opened around each send and wait.
void cli_interrupt_window(void* ctx, bool open);
// Ends the run as Ctrl-C does when one was noted.
void cli_interrupt_check();
// The hooks of an exchange of these programs: a receive time-out is a retry event, and
// Ctrl-C ends a send or wait.
snmp_hooks cli_hooks();

// One request and its reply through the library's exchange, with cli_hooks. Returns 0 for
// a Response without error status, the error status (> 0, not reported) of one with, or
// -1 after the failure's message on err.
int cli_exchange(snmp_session* session, const snmp_request* request, reply_pdu* reply,
                 snmp_flight* ahead, FILE* err);
// Sends the request ahead of its exchange (see snmp_send_ahead); reports nothing.
void cli_send_ahead(snmp_session* session, const snmp_request* request, snmp_flight* flight);
// An object identifier as Net-SNMP's numeric form writes it: ".1.3.6.1.2.1".
void cli_print_numeric(const objid* name, FILE* out);
// The agent's error status for the binding it blamed (index from 1; 0 names none), as
// "error in variable" lines say it.
void cli_report_error_status(const reply_pdu* reply, FILE* err);
// Gives out a large buffer when it is no terminal, so that a long listing takes few write
// calls (a terminal keeps its line buffering). Call before anything is written to out.
void cli_buffer_output(FILE* out);
