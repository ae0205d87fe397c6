// The SIGINT handler: a message, the transport closed, the program ended with status 0.
//
// The handler ends the program through exit, which writes out what standard output
// still holds. So that it never meets a half-done write, an interrupt takes effect at
// once only inside the windows where the shell waits: for an input line, and for the
// network in a send or receive. Anywhere else it is noted and takes effect when the next
// window opens.
#pragma once

// Installs the handler; false when the handler cannot be set.
bool install_interrupt_handler();
// Opens a window (an interrupt noted before takes effect now) until the window closes.
void interrupt_window_open();
void interrupt_window_close();
