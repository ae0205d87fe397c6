// Results that could not be written make the run a failure.
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include "cli/cli.h"

int cli_output_status(int status, FILE* out, FILE* err) {
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out)) return status;
    std::fprintf(err, "cannot write standard output: %s\n", std::strerror(errno ? errno : EIO));
    return 1;
}

void cli_buffer_output(FILE* out) {
    // A walk prints some 80 octets a variable: 64 KiB hold a few GetBulk replies.
    static char buffer[1 << 16];
    if (isatty(fileno(out))) return;
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
}
