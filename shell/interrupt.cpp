#include "shell/interrupt.h"

#include <signal.h>
#include <unistd.h>
#include <cstdlib>
#include "platform/dos.h"
#include "snmp/transport/snmptrans.h"

namespace {

// The signals that end the shell at a terminal.
constexpr int terminal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Plain flags shared with the handler; no system call on the way in and out of a window.
volatile sig_atomic_t window_open = 0;
volatile sig_atomic_t pending_signal = 0;  // noted outside a window; 0 for none
void (*volatile terminal_leave)() = nullptr;
volatile sig_atomic_t stop_commands = 0;  // at a terminal: SIGINT stops, never ends
volatile sig_atomic_t stop_noted = 0;
volatile sig_atomic_t typed_at_terminal = 0;  // lines typed without the line editor
volatile sig_atomic_t interrupted_status = 0;  // the exit status of an interrupt that ends

void leave_terminal() {
    if (terminal_leave) terminal_leave();
}

[[noreturn]] void clean_up_and_exit() {
    leave_terminal();
    // write(2) rather than stdio, which the handler must not share with the shell.
    static const char message[] = "\nInterrupted. Clean up and exit.\n";
    // Below the text being typed at a terminal, not after it on its line.
    const char* from = typed_at_terminal ? message : message + 1;
    if (write(STDERR_FILENO, from, sizeof message - 1 - static_cast<std::size_t>(from - message)) <
        0) {
        // Nothing to be done about a lost message; the exit goes on.
    }
    snmpclose();
    signal(SIGINT, SIG_DFL);
    std::exit(interrupted_status);
}

// Ends the process by sig itself, as if no handler had been set.
[[noreturn]] void end_by_signal(int sig) {
    leave_terminal();
    snmpclose();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);  // a signal whose default is not to end the process
}

[[noreturn]] void take_effect(int sig) {
    pending_signal = 0;
    if (sig == SIGINT) clean_up_and_exit();
    end_by_signal(sig);
}

// Runs at the transport's next keyboard check: a wait in progress sees its socket gone.
void give_up_wait() {
    // A break left over from a stop the shell has already taken ends nothing.
    if (stop_noted) snmpclose();
}

extern "C" void on_signal(int sig) {
    if (sig == SIGINT && stop_commands) {
        stop_noted = 1;
        platform::note_break();
        return;
    }
    if (window_open) take_effect(sig);
    // An interrupt noted earlier gives way to a signal that ends the process.
    if (pending_signal == 0 || pending_signal == SIGINT) pending_signal = sig;
}

}  // namespace

namespace shell {

bool install_interrupt_handler() {
    return signal(SIGINT, on_signal) != SIG_ERR;
}

}  // namespace shell

void interrupts_stop_commands() {
    platform::set_break_handler(give_up_wait);
    stop_commands = 1;
}

void interrupt_message_below_typing() {
    typed_at_terminal = 1;
}

void interrupt_exit_status(int status) {
    interrupted_status = status;
}

bool interrupt_stop_take() {
    if (!stop_noted) return false;
    stop_noted = 0;
    return true;
}

bool interrupt_stop_pending() {
    return stop_noted != 0;
}

bool install_terminal_signals(void (*leave)()) {
    terminal_leave = leave;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : terminal_signals) sigaddset(&action.sa_mask, sig);  // one handler at a time
    bool ok = true;
    for (int sig : terminal_signals) ok = sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

void interrupt_window_open() {
    window_open = 1;
    if (pending_signal) take_effect(pending_signal);
}

void interrupt_window_close() {
    window_open = 0;
}
