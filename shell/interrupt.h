// The shell's signal handlers.
//
// SIGINT: a message, the transport closed, the program ended with status 0 (at a
// terminal, see interrupts_stop_commands below). At a terminal SIGTERM, SIGHUP and SIGQUIT are handled here as well: the terminal is left as
// it was found, the transport closed, and the process then ends by the signal itself, so
// that a signal sent to the shell reaches the shell alone (the line editor's own handlers,
// which pass every signal on to the whole process group, stay off).
//
// The handler ends the program through exit, which writes out what standard output
// still holds. So that it never meets a half-done write, a signal takes effect at once
// only inside the windows where the shell waits: for an input line, and for the network
// in a send or receive. Anywhere else it is noted and takes effect when the next window
// opens.
#pragma once

namespace shell {

// Installs the SIGINT handler; false when the handler cannot be set.
bool install_interrupt_handler();

}  // namespace shell

// At a terminal SIGINT (Ctrl-C) ends no more than the command under way: it is noted as
// a stop, a wait of the transport in progress is given up (the socket is closed in the
// waiting code's context, at its next keyboard check), and the command and the line
// reader ask interrupt_stop_take() where they may stop. Call once, at a terminal.
void interrupts_stop_commands();
// Lines are typed at a terminal but read without the line editor (its output goes
// elsewhere, or there is no editor): the interrupt message then starts on a line of its
// own, below the text being typed.
void interrupt_message_below_typing();
// The exit status when SIGINT ends the shell: 0 unless set here.
void interrupt_exit_status(int status);
// True when a stop has been noted since the last call, which clears it.
bool interrupt_stop_take();
// True when a stop is noted (and leaves it noted).
bool interrupt_stop_pending();
// At a terminal: leave_terminal (restores the terminal modes and saves what must be kept;
// only async-signal-safe calls) runs first on every way out through a signal, and
// SIGTERM, SIGHUP and SIGQUIT are handled too. False when a handler cannot be set.
bool install_terminal_signals(void (*leave_terminal)());
// Opens a window (a signal noted before takes effect now) until the window closes.
void interrupt_window_open();
void interrupt_window_close();
