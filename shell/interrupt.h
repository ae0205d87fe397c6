// The shell's signal handlers.
//
// SIGINT: a message, the transport closed, the program ended with status 0. At a
// terminal SIGTERM, SIGHUP and SIGQUIT are handled here as well: the terminal is left as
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

// Installs the SIGINT handler; false when the handler cannot be set.
bool install_interrupt_handler();
// At a terminal: leave_terminal (restores the terminal modes and saves what must be kept;
// only async-signal-safe calls) runs first on every way out through a signal, and
// SIGTERM, SIGHUP and SIGQUIT are handled too. False when a handler cannot be set.
bool install_terminal_signals(void (*leave_terminal)());
// Opens a window (a signal noted before takes effect now) until the window closes.
void interrupt_window_open();
void interrupt_window_close();
