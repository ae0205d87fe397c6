// agentfetch's command line: the shared options, its usage and help texts, its operands.
#include "fetch/agentfetch.h"

const cli_program fetch_program = {
    .name = "agentfetch",
    .usage = "usage agentfetch [-c community] agent variable\n",
    .own_synopsis = "",
    .operands = " agent variable...",
    .min_operands = 1,
    .max_operands = -1,
    .summary = "Asks an SNMP agent for the variables with one GetRequest and prints\n"
               "each variable of the reply as its name, a TAB and its value.\n",
    .own_help = "",
    .operand_help = "  variable        at most 16, each a path below the internet node\n"
                    "                  (_mgmt_mib_system_sysDescr_0), a numeric identifier\n"
                    "                  (1.3.6.1.2.1.1.1.0 or .1.3.6.1.2.1.1.1.0) or a short\n"
                    "                  name (sysDescr_0, or sysDescr.0 as Net-SNMP writes it)\n",
    .exit_help = "Exit status: 0 the reply was printed; 2 the agent answered with an error\n"
                 "status; 1 a variable was refused, or any other failure.\n",
    .own_letters = nullptr,
};

int parse_fetch_args(int argc, char* const* argv, fetch_args* args, FILE* err) {
    return cli_parse_args(&fetch_program, argc, argv, args, err);
}

void fetch_wipe_passphrases() {
    cli_wipe_passphrases();
}

void print_fetch_help(FILE* out) {
    cli_print_help(&fetch_program, out);
}

void print_fetch_version(FILE* out) {
    cli_print_version(&fetch_program, out);
}
