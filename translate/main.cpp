// agenttranslate [-O LETTERS] [-Td] NAME...: each name in the form the letters ask for (by
// default MODULE::name, -On numeric), from the definitions and the companion file, with
// no agent. An unknown name: a message, and status 1 at the end.
#include <cstdio>
#include <cstring>
#include <string>
#include "snmp/display/format.h"
#include "snmp/display/parse_name.h"
#include "snmp/names/varcvt.h"
#include "translate/translate.h"

namespace {

const char USAGE[] = "usage: agenttranslate [-O LETTERS] [-Td] NAME...\n";

void help(FILE* out) {
    std::fputs(USAGE, out);
    std::fputs("Translates names of SNMP variables without asking an agent: MODULE::name,\n"
               "names, numbers, full dotted names and index parts as Net-SNMP writes them.\n"
               "  -O LETTERS  output form, as snmpcmd(1): n numeric, f full, s last name,\n"
               "              S MODULE::name (default), b index not broken into parts\n"
               "  -Td         also print what the companion file says of the node\n"
               "  -h          print this help and exit\n"
               "Exit status: 0, or 1 when a name is unknown or the command line is wrong.\n",
               out);
}

// The name's identifier: through the companion file first, then the definitions file's own
// forms.
bool convert(const char* text, const display::info_table* info, objid* id) {
    if (info && display::parse_name(text, *info, id)) return true;
    return cvt_typed_to_num(text, false, id) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t flags = 0;
    bool describe = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0' && !(argv[i][1] >= '0' && argv[i][1] <= '9');
         ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            help(stdout);
            return 0;
        }
        if (std::strcmp(arg, "-Td") == 0) {
            describe = true;
            continue;
        }
        if (arg[1] == 'O') {
            const char* letters = arg[2] != '\0' ? arg + 2 : (i + 1 < argc ? argv[++i] : nullptr);
            char bad = 0;
            if (!letters) {
                std::fprintf(stderr, "option -O needs a value (letters)\n%s", USAGE);
                return 1;
            }
            if (!display::read_letters(letters, &flags, &bad)) {
                std::fprintf(stderr, "option -O: %s\n%s", display::letter_refusal(bad).c_str(), USAGE);
                return 1;
            }
            continue;
        }
        std::fprintf(stderr, "unknown option %s\n%s", arg, USAGE);
        return 1;
    }
    if (i >= argc) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    const display::info_table* info = display::run_info();
    if (!info) std::fputs("agenttranslate: snmp.var.info not found: names stay numeric\n", stderr);
    int status = 0;
    for (; i < argc; ++i) {
        objid id{};
        if (!convert(argv[i], info, &id)) {
            std::fprintf(stderr, "%s: Unknown Object Identifier\n", argv[i]);
            status = 1;
            continue;
        }
        std::string name = display::format_name(id, flags | display::OUT_ON, info);
        std::fprintf(stdout, "%s\n", name.c_str());
        if (describe && info) describe_node(id, *info, stdout);
    }
    return std::fflush(stdout) == 0 ? status : 1;
}
