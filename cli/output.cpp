// Results that could not be written make the run a failure.
#include <cerrno>
#include <cstring>
#include "cli/cli.h"

int cli_output_status(int status, FILE* out, FILE* err) {
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out)) return status;
    std::fprintf(err, "cannot write standard output: %s\n", std::strerror(errno ? errno : EIO));
    return 1;
}
