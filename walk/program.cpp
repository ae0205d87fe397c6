// agentwalk's command line: the shared options, its -C letters, its usage and help.
#include <cstring>
#include "walk/agentwalk.h"

namespace {

int take_letters(cli_args* args, const char* letters, const char* next, bool* took_next,
                 FILE* err) {
    auto* o = static_cast<walk_options*>(args->own);
    if (letters[0] == '\0') {
        std::fprintf(err, "option -C needs a letter\n");
        return 1;
    }
    for (const char* p = letters; *p != '\0'; p++) {
        switch (*p) {
        case 'c': o->check_increasing = false; break;
        case 'i': o->include_root = true; break;
        case 'I': o->get_if_empty = false; break;
        case 'p': o->count = true; break;
        case 'r':
        case 'n': {
            const char* value = cli_letter_value(p + 1, next, took_next);
            int32_t* into = *p == 'r' ? &o->max_repetitions : &o->non_repeaters;
            if (!cli_letter_number(value, into)) {
                std::fprintf(err, "option -C%c: %s is not a number from 0 to 65535\n", *p,
                             value != nullptr ? value : "(none)");
                return 1;
            }
            return 0;
        }
        case 'E': {
            o->end = cli_letter_value(p + 1, next, took_next);
            if (o->end != nullptr) return 0;
            std::fprintf(err, "option -CE needs a variable\n");
            return 1;
        }
        default: std::fprintf(err, "option -C: unknown letter %c\n", *p); return 1;
        }
    }
    return 0;
}

}  // namespace

const cli_program walk_program = {
    .name = "agentwalk",
    .usage = "usage agentwalk [-c community] agent [variable]\n",
    .own_synopsis = " [-C cEiIpnr]",
    .operands = " agent [variable]",
    .min_operands = 0,
    .max_operands = 1,
    .summary = "Walks the subtree under the variable with GetNextRequests (version 1) or\n"
               "GetBulkRequests (2c and 3) and prints each variable as its name, a TAB\n"
               "and its value.\n",
    .own_help = "  -Cc             no check that names increase (a name seen before ends)\n"
                "  -CE variable    end the walk before this variable\n"
                "  -Ci             ask for the variable itself first\n"
                "  -CI             no GetRequest of the variable when the subtree is empty\n"
                "  -Cp             print the number of variables found at the end\n"
                "  -Cn number      GetBulk non-repeaters (default 0)\n"
                "  -Cr number      GetBulk max-repetitions (default 10)\n",
    .operand_help = "  variable        the subtree's root, in any form agentfetch takes\n"
                    "                  (default 1.3.6.1.2.1, the mib subtree)\n",
    .exit_help = "Exit status: 0 the walk ended; 2 the agent answered with an error status;\n"
                 "1 any other failure (names that do not increase included); 130 Ctrl-C,\n"
                 "what was printed kept.\n",
    .own_letters = take_letters,
};
