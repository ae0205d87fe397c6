// Ctrl-C ends the program from any point, a wait included: message, transport closed,
// exit status 1.
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include "fetch/agentfetch.h"
#include "snmp/transport/snmptrans.h"

namespace {

extern "C" void on_interrupt(int) {
    static const char text[] = "Interrupted. Clean up and exit.\n";
    // write() rather than stdio: the signal may arrive in the middle of any call.
    if (write(STDERR_FILENO, text, sizeof text - 1) < 0) {
        // nothing more can be reported
    }
    snmpclose();
    std::signal(SIGINT, SIG_DFL);
    std::exit(1);
}

}  // namespace

namespace fetch {

int install_interrupt_handler(FILE* err) {
    if (std::signal(SIGINT, on_interrupt) == SIG_ERR) {
        std::fprintf(err, "Could not set SIGINT\n");
        return 1;
    }
    return 0;
}

}  // namespace fetch
