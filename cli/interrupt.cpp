// Ctrl-C in the programs that print as they go: the run ends with what it printed kept
// and status 130. exit() writes out what standard output holds, so the signal takes
// effect at once only inside a send or a wait, where no output is under way; anywhere
// else it is noted and taken at the next window or check.
#include <csignal>
#include <cstdlib>
#include "cli/cli.h"
#include "snmp/transport/snmptrans.h"

namespace {

volatile std::sig_atomic_t window_open = 0;
volatile std::sig_atomic_t noted = 0;

[[noreturn]] void end_interrupted() {
    snmpclose();
    std::signal(SIGINT, SIG_DFL);
    std::exit(CLI_STATUS_INTERRUPTED);
}

extern "C" void on_interrupt(int) {
    if (window_open) end_interrupted();
    noted = 1;
}

}  // namespace

int cli_install_interrupt(FILE* err) {
    if (std::signal(SIGINT, on_interrupt) == SIG_ERR) {
        std::fprintf(err, "Could not set SIGINT\n");
        return 1;
    }
    return 0;
}

void cli_interrupt_window(void*, bool open) {
    window_open = open ? 1 : 0;
    if (open && noted) end_interrupted();
}

void cli_interrupt_check() {
    if (noted) end_interrupted();
}

snmp_hooks cli_hooks() {
    return snmp_hooks{nullptr, nullptr, nullptr, cli_interrupt_window, nullptr};
}
