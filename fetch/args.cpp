// Command line of agentfetch: [-c community] agent variable...
#include "fetch/agentfetch.h"

namespace {

int usage(int count, FILE* err) {
    std::fprintf(err, "wrong number of command line arguments %d\n", count);
    std::fprintf(err, "usage agentfetch [-c community] agent variable\n");
    return 1;
}

}  // namespace

int parse_fetch_args(int argc, char* const* argv, fetch_args* args, FILE* err) {
    if (argc < 3) {
        return usage(argc - 1, err);
    }
    int first = 1;
    args->community = "public";
    // Only "-c" is tested: "-cxyz" is "-c" too, and the community is the next argument.
    if (argv[1][0] == '-' && argv[1][1] == 'c') {
        args->community = argv[2];
        first = 3;
        argc -= 2;
    }
    if (argc < 3) {
        return usage(argc - 1, err);
    }
    args->agent = argv[first];
    args->variables = argv + first + 1;
    args->variable_count = argc - 2;
    return 0;
}
