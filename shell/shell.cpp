#include "shell/shell.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "shell/diag.h"
#include "shell/dispatch.h"
#include "shell/interrupt.h"
#include "shell/lineio.h"
#include "shell/parser.h"
#include "shell/setcmds.h"
#include "shell/terminal.h"
#include "shell/texts.h"
#include "snmp/transport/snmptrans.h"

namespace {

// A line of piped input; the line editor draws its own prompt and opens its own windows.
line_status piped_line(line_reader* in, char* line, bool quiet) {
    if (!quiet) print_prompt();
    interrupt_window_open();
    line_status status = read_line(in, line);
    interrupt_window_close();
    return status;
}

// A line that carried a secret leaves no copy in the buffers the shell owns.
void forget_line(char* line, line_reader* piped) {
    usm_wipe(line, LINE_BUF_SIZE);
    line_reader_wipe_taken(piped);
}

}  // namespace

bool shell_line(shell_state* state, char* line) {
    if (is_quit(line)) return true;
    if (line[0] == '\0' || line[0] == '\r' || line[0] == '\n') return false;
    parsed_command command;
    if (!parse_command(line, &command)) {
        diag("Unknown command. 'help' for help\n");
        state->failed = true;
        return false;
    }
    if (dispatch(state, &command) < 0) state->failed = true;
    return false;
}

namespace {

// Writes out what standard output holds; false, after the message, when some of what the
// shell printed could not be written.
bool output_written() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    diag("cannot write standard output: %s\n", std::strerror(errno ? errno : EIO));
    return false;
}

}  // namespace

bool shell_loop(shell_state* state, FILE* in) {
    char line[LINE_BUF_SIZE];
    line_reader piped;
    line_reader_from_fd(&piped, fileno(in));
    // The line editor draws its own prompt; a script reads its lines as piped input.
    bool at_terminal = !state->quiet && terminal_begin(in);
    if (!at_terminal && isatty(fileno(in))) interrupt_message_below_typing();
    bool ok = output_written();
    while (ok) {
        line_status status = at_terminal ? terminal_read_line(line)
                                          : piped_line(&piped, line, state->quiet);
        if (status == LINE_ERROR) {
            diag("cannot read standard input: %s\n", std::strerror(errno));
            ok = false;
            break;
        }
        if (status == LINE_END) break;
        if (status == LINE_TOO_LONG) {
            diag("line too long (more than %d characters), ignored\n",
                 static_cast<int>(LINE_MAX_CHARS));
            state->failed = true;
            if (is_secret_line(line)) forget_line(line, &piped);
            continue;
        }
        bool secret = is_secret_line(line);
        bool quit = shell_line(state, line);
        if (secret) forget_line(line, &piped);
        ok = output_written();
        if (quit) break;
    }
    if (at_terminal) {
        interrupt_window_open();  // the history's lock may be held elsewhere
        terminal_end();
        interrupt_window_close();
    }
    return ok && output_written();
}

int shell_main(FILE* in, const char* start_agent, bool quiet) {
    shell_state state;
    settings_init(&state);
    state.quiet = quiet;
    // A script learns that its run was cut short, as from the other programs.
    if (quiet) interrupt_exit_status(130);
    if (!shell::install_interrupt_handler()) {
        diag("Could not set SIGINT.\n");
        return 1;
    }
    if (!quiet) print_banner(&state.settings);
    if (start_agent != nullptr && cmd_agent(&state.settings, start_agent) < 0)
        state.failed = true;
    bool ok = shell_loop(&state, in);
    snmpclose();
    v3_session_wipe(&state.settings.v3.session);
    return !ok || (quiet && state.failed) ? 1 : 0;
}
