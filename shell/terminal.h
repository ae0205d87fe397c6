// Command lines from a terminal: line editing, history across runs and Tab completion,
// when the shell is built with libedit. Piped input never comes here.
#pragma once
#include <cstdio>
#include "shell/lineio.h"

// True when in and standard output are both terminals and line editing is built in;
// then the history is loaded and the line reader is set up. Call once.
bool terminal_begin(FILE* in);
// Shows the prompt and reads one edited line into buf (LINE_BUF_SIZE bytes), with the
// same outcomes as read_line: a line, a line that was too long (not kept), the end.
line_status terminal_read_line(char* buf);
// Puts the terminal modes back as they were found and saves the history (once). Runs also
// from the exit list and from the signal handlers when the program ends elsewhere: system
// calls only.
void terminal_end();
