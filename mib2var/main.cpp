// mib2var [-p PATH] [-f FILE] MODULE-or-FILE...: definition lines for snmp.var from SMI
// modules, on standard output.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "mib2var/mib2var.h"

namespace {

const char USAGE[] = "usage: mib2var [-p PATH] [-f FILE] [-c FILE] MODULE-or-FILE...\n"
                     "       mib2var -i FILE\n";

struct options {
    std::string search;
    std::string extend;  // the definitions file to extend, when given
    std::string index;   // the definitions file to index, when given
    std::string companion;  // where the companion file goes, when given
    std::vector<std::string> modules;
};

// The value of -p or -f: joined (-pPATH) or the next argument.
bool option_value(int argc, char** argv, int* i, std::string* value) {
    if (argv[*i][2] != '\0') {
        *value = argv[*i] + 2;
        return true;
    }
    if (*i + 1 >= argc) return false;
    *value = argv[++*i];
    return true;
}

// 0 to go on, else the exit status.
int parse(int argc, char** argv, options* opts) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            std::fputs(
                "  -p PATH  look for modules in PATH (folders split by ':') before SMIPATH\n"
                "  -f FILE  write the definitions file FILE first, then the nodes it lacks\n"
                "  -c FILE  write what the modules say of each node to FILE (snmp.var.info)\n"
                "  -i FILE  write the index FILE.idx that spares the programs parsing FILE\n",
                stdout);
            return -1;
        }
        char letter = argv[i][1];
        std::string* value = letter == 'p'   ? &opts->search
                             : letter == 'f' ? &opts->extend
                             : letter == 'i' ? &opts->index
                             : letter == 'c' ? &opts->companion
                                             : nullptr;
        if (!value) {
            std::fprintf(stderr, "mib2var: unknown option %s\n%s", argv[i], USAGE);
            return 1;
        }
        if (!option_value(argc, argv, &i, value)) {
            std::fprintf(stderr, "mib2var: option -%c needs a value\n%s", letter, USAGE);
            return 1;
        }
    }
    opts->modules.assign(argv + i, argv + argc);
    if (opts->modules.empty() == opts->index.empty()) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    options opts;
    int status = parse(argc, argv, &opts);
    if (status != 0) return status < 0 ? 0 : status;

    if (!opts.index.empty()) return mib2var::write_index(opts.index, stderr) ? 0 : 1;

    std::string text;
    mib2var::node_names known;
    if (!opts.extend.empty() && !mib2var::read_definitions(opts.extend, &text, &known, stderr)) {
        return 1;
    }
    std::vector<std::string> loaded;
    bool all_loaded = mib2var::load_modules(opts.search, opts.modules, &loaded);
    mib2var::node_names mib;
    int too_long = 0;
    mib2var::collect_nodes(loaded, &mib, &too_long, stderr);

    // The file's own lines first and unchanged, so that its nodes keep their names.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
    for (const auto& [path, name] : mib) {
        if (known.count(path) == 0) {
            std::string line = mib2var::definition_line(path, known, mib);
            std::fprintf(stdout, "%s\n", line.c_str());
        }
    }
    bool companion_written = true;
    if (!opts.companion.empty()) {
        FILE* file = std::fopen(opts.companion.c_str(), "w");
        companion_written = file && mib2var::write_companion(loaded, file);
        if (file && std::fclose(file) != 0) companion_written = false;
        if (!companion_written) std::fprintf(stderr, "mib2var: %s: cannot write\n", opts.companion.c_str());
    }
    mib2var::unload_modules();
    return std::fflush(stdout) == 0 && all_loaded && too_long == 0 && companion_written ? 0 : 1;
}
