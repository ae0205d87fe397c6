#include "shell/interrupt.h"

#include <signal.h>
#include <unistd.h>
#include <cstdlib>
#include "snmp/snmptrans.h"

namespace {

// Plain flags shared with the handler; no system call on the way in and out of a window.
volatile sig_atomic_t window_open = 0;
volatile sig_atomic_t interrupt_noted = 0;

[[noreturn]] void clean_up_and_exit() {
    // write(2) rather than stdio, which the handler must not share with the shell.
    static const char message[] = "Interrupted. Clean up and exit.\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing to be done about a lost message; the exit goes on.
    }
    snmpclose();
    signal(SIGINT, SIG_DFL);
    std::exit(0);
}

extern "C" void on_interrupt(int) {
    if (window_open) clean_up_and_exit();
    interrupt_noted = 1;
}

}  // namespace

bool install_interrupt_handler() {
    return signal(SIGINT, on_interrupt) != SIG_ERR;
}

void interrupt_window_open() {
    window_open = 1;
    if (interrupt_noted) clean_up_and_exit();
}

void interrupt_window_close() {
    window_open = 0;
}
