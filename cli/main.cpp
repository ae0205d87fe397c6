// The run every program shares around its own work: arguments, -h, -V, v3 setup, wiping.
#include "cli/cli.h"

int cli_main(const cli_program* program, int argc, char* const* argv, cli_args* args,
             v3_session* usm, int (*run)(cli_args& args, FILE* out, FILE* err), FILE* out,
             FILE* err) {
    if (cli_parse_args(program, argc, argv, args, err) != 0) return CLI_STATUS_FAILED;
    if (args->action == CLI_HELP) {
        cli_print_help(program, out);
        return CLI_STATUS_OK;
    }
    if (args->action == CLI_VERSION) {
        cli_print_version(program, out);
        return CLI_STATUS_OK;
    }
    int status = cli_check_v3(args, usm, err) != 0 ? CLI_STATUS_FAILED : run(*args, out, err);
    v3_session_wipe(usm);
    return status;
}
