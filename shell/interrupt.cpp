#include "shell/interrupt.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include "snmp/snmptrans.h"

namespace {

extern "C" void on_interrupt(int)
{
    // write(2) rather than stdio: the interrupt may come in the middle of a stdio call.
    static const char message[] = "Interrupted. Clean up and exit.\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing to be done about a lost message; the exit goes on.
    }
    snmpclose();
    std::signal(SIGINT, SIG_DFL);
    // exit, not _exit: what the results on standard output still hold is written out.
    std::exit(0);
}

}  // namespace

bool install_interrupt_handler()
{
    return std::signal(SIGINT, on_interrupt) != SIG_ERR;
}
