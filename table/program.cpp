// agenttable's command line: the shared options, its -C letters, its usage and help.
#include "table/agenttable.h"

namespace {

int take_letters(cli_args* args, const char* letters, const char* next, bool* took_next,
                 FILE* err) {
    auto* o = static_cast<table_options*>(args->own);
    if (letters[0] == '\0') {
        std::fprintf(err, "option -C needs a letter\n");
        return 1;
    }
    for (const char* p = letters; *p != '\0'; p++) {
        switch (*p) {
        case 'b': o->brief_headers = true; break;
        case 'i': o->index_column = true; break;
        case 'H': o->no_header = true; break;
        case 'l': o->left_aligned = true; break;
        case 'f':
            o->separator = cli_letter_value(p + 1, next, took_next);
            if (o->separator != nullptr) return 0;
            std::fprintf(err, "option -Cf needs a separator\n");
            return 1;
        case 'r': {
            const char* value = cli_letter_value(p + 1, next, took_next);
            if (cli_letter_number(value, &o->max_repetitions) && o->max_repetitions > 0) return 0;
            std::fprintf(err, "option -Cr: %s is not a number from 1 to 65535\n",
                         value != nullptr ? value : "(none)");
            return 1;
        }
        default: std::fprintf(err, "option -C: unknown letter %c\n", *p); return 1;
        }
    }
    return 0;
}

}  // namespace

const cli_program table_program = {
    .name = "agenttable",
    .usage = "usage agenttable [-c community] agent TABLE\n",
    .own_synopsis = " [-C bfHilr]",
    .operands = " agent TABLE",
    .min_operands = 1,
    .max_operands = 1,
    .summary = "Reads a table: its columns walked together, one row per index in index\n"
               "order, under a header of the column names; absent cells stay empty.\n",
    .own_help = "  -Cf separator   cells separated by it, not aligned (-Cf , for CSV)\n"
                "  -Cb             short headers: the column names' common prefix dropped\n"
                "  -Ci             the index as the first column\n"
                "  -CH             no header\n"
                "  -Cl             cells aligned left\n"
                "  -Cr number      GetBulk max-repetitions (default 10)\n",
    .operand_help = "  TABLE           a table or entry node, in any form agentfetch takes\n"
                    "                  (ifTable, 1.3.6.1.2.1.2.2, _mgmt_mib_interfaces_ifTable)\n",
    .exit_help = "Exit status: 0 the table was printed; 2 the agent answered with an error\n"
                 "status; 1 any other failure; 130 Ctrl-C.\n",
    .own_letters = take_letters,
};
