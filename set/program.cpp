// agentset's command line: the shared options, its usage and help.
#include "set/agentset.h"

const cli_program set_program = {
    .name = "agentset",
    .usage = "usage agentset [-c community] agent variable type value...\n",
    .own_synopsis = "",
    .operands = " agent variable type value...",
    .min_operands = 3,
    .max_operands = 3 * VARS_MAX,
    .summary = "Sets the variables with one SetRequest and prints each variable of the\n"
               "reply as its name, a TAB and its value.\n",
    .own_help = "",
    .operand_help =
        "  variable        at most 16, each in any form agentfetch takes, followed by\n"
        "  type            i INTEGER, u Unsigned32, t TimeTicks, a IpAddress,\n"
        "                  o OBJECT IDENTIFIER, s string, x hex octets (\"0a 1B ff\"),\n"
        "                  d decimal octets (\"10 27 255\"), n NULL, b BITS (bit numbers)\n"
        "  value           the value's text; a value that does not fit its type is\n"
        "                  refused before anything is sent\n",
    .exit_help = "Exit status: 0 the reply was printed; 2 the agent answered with an error\n"
                 "status; 1 any other failure; 130 Ctrl-C.\n",
    .own_letters = nullptr,
};
