// -h and -V of every program: the help text, made from the option table, and the version line.
#include <cstring>
#include "cli/cli.h"

namespace {

// "-c community", or "-h, --help" when the next row is the same option's long name.
void option_words(int i, char* words, std::size_t size) {
    const cli_option* o = &cli_options[i];
    if (o->value_name != nullptr) {
        std::snprintf(words, size, "%s %s", o->name, o->value_name);
    } else if (i + 1 < cli_option_count && cli_options[i + 1].help == nullptr) {
        std::snprintf(words, size, "%s, %s", o->name, cli_options[i + 1].name);
    } else {
        std::snprintf(words, size, "%s", o->name);
    }
}

// The synopsis, wrapped below the program name so that no line passes 79 columns.
void print_synopsis(const cli_program* program, FILE* out) {
    char head[32];
    std::snprintf(head, sizeof head, "usage %s", program->name);
    std::fputs(head, out);
    const std::size_t indent = std::strlen(head);
    std::size_t column = indent;
    for (int i = 0; i <= cli_option_count + 1; i++) {
        char item[64];
        if (i == cli_option_count + 1) {
            std::snprintf(item, sizeof item, "%s", program->operands);
        } else if (i == cli_option_count) {
            if (program->own_synopsis[0] == '\0') continue;
            std::snprintf(item, sizeof item, "%s", program->own_synopsis);
        } else if (cli_options[i].value_name != nullptr) {
            std::snprintf(item, sizeof item, " [%s %s]", cli_options[i].name,
                          cli_options[i].value_name);
        } else {
            continue;
        }
        if (column + std::strlen(item) > 79) {
            std::fprintf(out, "\n%*s", static_cast<int>(indent), "");
            column = indent;
        }
        std::fputs(item, out);
        column += std::strlen(item);
    }
    std::fputs("\n", out);
}

}  // namespace

void cli_print_help(const cli_program* program, FILE* out) {
    print_synopsis(program, out);
    std::fputs(program->summary, out);
    std::fprintf(out, "\n"
                      "Options, in any order before the agent:\n");
    for (int i = 0; i < cli_option_count; i++) {
        if (cli_options[i].help == nullptr) continue;
        char words[64];
        option_words(i, words, sizeof words);
        std::fprintf(out, "  %-15s %s\n", words, cli_options[i].help);
    }
    std::fputs(program->own_help, out);
    std::fprintf(out, "\n"
                      "  agent           [TRANSPORT:]ADDRESS[:PORT]: TRANSPORT udp (the default),\n"
                      "                  tcp, udp6 or tcp6; ADDRESS a host name (first character\n"
                      "                  a letter), an IPv4 address, or an IPv6 literal (in\n"
                      "                  brackets when a port follows; alone it means udp6);\n"
                      "                  PORT 1 to 65535, else 161. Examples: 127.0.0.1,\n"
                      "                  router:1161, tcp:10.0.0.5, udp6:[2001:db8::1]:1161, ::1\n");
    std::fputs(program->operand_help, out);
    std::fputs("\n", out);
    std::fputs(program->exit_help, out);
}

void cli_print_version(const cli_program* program, FILE* out) {
    std::fprintf(out, "%s %s\n", program->name, cli_version);
}
