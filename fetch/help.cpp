// agentfetch -h and -V: the help text, made from the option table, and the version line.
#include <cstring>
#include "fetch/agentfetch.h"

namespace {

// "-c community", or "-h, --help" when the next row is the same option's long name.
void option_words(int i, char* words, std::size_t size) {
    // The caller skips rows without help text, so i is a row that has one. A long name is found
    // only in the row directly after its short form: "-V" followed by "--version" gives "-V,
    // --version".
    const fetch_option* o = &fetch_options[i];
    if (o->value_name != nullptr) {
        std::snprintf(words, size, "%s %s", o->name, o->value_name);
    } else if (i + 1 < fetch_option_count && fetch_options[i + 1].help == nullptr) {
        std::snprintf(words, size, "%s, %s", o->name, fetch_options[i + 1].name);
    } else {
        std::snprintf(words, size, "%s", o->name);
    }
}

// The synopsis, wrapped below the program name so that no line passes 79 columns.
void print_synopsis(FILE* out) {
    static const char head[] = "usage agentfetch";
    std::fputs(head, out);
    // Without the terminator the head is 16 columns wide. Continuation lines are indented by the
    // same 16, and as each item starts with its own blank, wrapped items line up under the first.
    std::size_t column = sizeof head - 1;
    // The bound is <= on purpose: the one extra pass adds the operands after the last option,
    // under the same wrapping rule.
    for (int i = 0; i <= fetch_option_count; i++) {
        char item[64];
        if (i == fetch_option_count) {
            std::snprintf(item, sizeof item, " agent variable...");
        } else if (fetch_options[i].value_name != nullptr) {
            std::snprintf(item, sizeof item, " [%s %s]", fetch_options[i].name,
                          fetch_options[i].value_name);
        } else {
            // Flags are left out of the synopsis; they appear only in the option list.
            continue;
        }
        // With the present table, "-c" to "-v" bring the column to 31, 44, 57 and 70. " [-u user]"
        // would make it 80, so it opens the second line, which then stands at 26.
        if (column + std::strlen(item) > 79) {
            std::fprintf(out, "\n%*s", static_cast<int>(sizeof head - 1), "");
            column = sizeof head - 1;
        }
        std::fputs(item, out);
        column += std::strlen(item);
    }
    std::fputs("\n", out);
}

}  // namespace

void print_fetch_help(FILE* out) {
    print_synopsis(out);
    std::fprintf(out, "Asks an SNMP agent for the variables with one GetRequest and prints\n"
                      "each variable of the reply as its name, a TAB and its value.\n"
                      "\n"
                      "Options, in any order before the agent:\n");
    for (int i = 0; i < fetch_option_count; i++) {
        if (fetch_options[i].help == nullptr) continue;
        char words[64];
        option_words(i, words, sizeof words);
        // The widest words now, such as "-A passphrase", take 13 of the 15 columns. Help text
        // starts after 18 columns, and the agent and variable lines below are spaced by hand to
        // match.
        std::fprintf(out, "  %-15s %s\n", words, fetch_options[i].help);
    }
    std::fprintf(out, "\n"
                      "  agent           host name (first character a letter) or IPv4 address\n"
                      "  variable        at most 16, each a path below the internet node\n"
                      "                  (_mgmt_mib_system_sysDescr_0), a numeric identifier\n"
                      "                  (1.3.6.1.2.1.1.1.0 or .1.3.6.1.2.1.1.1.0) or a short\n"
                      "                  name (sysDescr_0, or sysDescr.0 as Net-SNMP writes it)\n"
                      "\n"
                      "Exit status: 0 the reply was printed; 2 the agent answered with an error\n"
                      "status; 1 a variable was refused, or any other failure.\n");
}

void print_fetch_version(FILE* out) {
    std::fprintf(out, "agentfetch %s\n", fetch_version);
}
