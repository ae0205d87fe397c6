#include "shell/terminal.h"

#ifdef AGENTSHELL_LIBEDIT

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "shell/interrupt.h"
#include "shell/line_editor.h"
#include "shell/parser.h"
#include "shell/terminal_complete.h"
#include "snmp/crypto/usm.h"
#include "shell/terminal_history.h"

namespace {

// The library, once terminal_begin loaded it.
const line_editor* ed = nullptr;

// The prompt of print_prompt; the line editor draws it itself, so as to redraw it.
const char PROMPT[] = "lookup > ";

history_file history;
// The terminal's modes as the shell found them, put back on every way out.
int terminal_fd = -1;
termios found_modes;
completion candidates;  // of the completion under way
std::size_t next_candidate = 0;
// The line the editor handed over, and whether it did (a null line is the end of input).
bool line_done = false;
char* line_got = nullptr;

char* candidate_generator(const char*, int state) {
    if (state == 0) next_candidate = 0;
    if (next_candidate >= candidates.words.size()) return nullptr;
    return strdup(candidates.words[next_candidate++].c_str());
}

char** complete(const char* text, int start, int end) {
    *ed->attempted_completion_over = 1;  // never the editor's file-name completion
    complete_word(*ed->line_buffer, start, end, &candidates);
    // Variable names go on with an underscore and a number, so nothing is added after one.
    *ed->completion_append_character = candidates.append_blank ? ' ' : '\0';
    if (candidates.words.empty()) return nullptr;
    return ed->completion_matches(text, candidate_generator);
}

void end_at_exit() {
    terminal_end();
}

// The editor keeps the line it hands over in buffers of its own (the line being edited and
// its conversion to bytes): a secret line is overwritten there with as many blanks, which
// the editor converts again once this handler returns.
void overwrite_editor_line(const char* line) {
    std::string blanks(std::strlen(line), ' ');
    if (!blanks.empty()) ed->replace_line(blanks.c_str(), 1);
}

void take_line(char* line) {
    line_done = true;
    line_got = line;
    if (line != nullptr && is_secret_line(line)) overwrite_editor_line(line);
    ed->callback_handler_remove();
}

// Ctrl-C at the prompt: the typed text is dropped and a fresh prompt starts on the next
// line, below it (so nothing lands on the line being edited).
void start_over() {
    ed->callback_handler_remove();
    std::fputs("\n", stdout);
    std::fflush(stdout);
    ed->callback_handler_install(PROMPT, take_line);
}

enum key_wait { KEY_READY, KEY_SIGNAL, KEY_GONE };

// Waits for input with the signals let through only inside the wait, so that a signal
// never goes unnoticed between the check and the wait.
key_wait wait_for_key(const sigset_t* inside) {
    pollfd input = {fileno(*ed->instream), POLLIN, 0};
    interrupt_window_open();
    int n = ppoll(&input, 1, nullptr, inside);
    interrupt_window_close();
    if (n <= 0) return KEY_SIGNAL;
    // A terminal that hung up has nothing more to give: the end of input.
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return KEY_GONE;
    return KEY_READY;
}

// One line through the editor, key by key, so that Ctrl-C can start the line over.
char* edit_line() {
    sigset_t blocked;
    sigset_t inside;
    sigemptyset(&blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&blocked, sig);
    sigprocmask(SIG_BLOCK, &blocked, &inside);
    interrupt_stop_take();  // a Ctrl-C that came after the last command ended
    line_done = false;
    line_got = nullptr;
    ed->callback_handler_install(PROMPT, take_line);
    while (!line_done) {
        if (interrupt_stop_take()) {
            start_over();
            continue;
        }
        key_wait got = wait_for_key(&inside);
        if (got == KEY_READY) ed->callback_read_char();
        if (got == KEY_GONE) take_line(nullptr);
    }
    sigprocmask(SIG_SETMASK, &inside, nullptr);
    return line_got;
}

// Runs also inside a signal handler: system calls only.
void restore_modes() {
    if (terminal_fd >= 0) tcsetattr(terminal_fd, TCSANOW, &found_modes);
}

}  // namespace

bool terminal_begin(FILE* in) {
    if (!isatty(fileno(in)) || !isatty(STDOUT_FILENO)) return false;
    ed = line_editor_load();
    if (ed == nullptr) return false;
    if (tcgetattr(fileno(in), &found_modes) == 0) terminal_fd = fileno(in);
    *ed->readline_name = "agentshell";
    // The editor's handlers pass each signal on to the whole process group; the shell
    // handles the signals itself.
    *ed->catch_signals = 0;
    *ed->instream = in;
    *ed->outstream = stdout;
    ed->initialize();
    *ed->attempted_completion_function = complete;
    *ed->basic_word_break_characters = " \t";
    *ed->completer_word_break_characters = const_cast<char*>(" \t");
    // A lock held elsewhere may keep the load waiting: an interrupt ends the wait.
    interrupt_window_open();
    if (history_path(std::getenv("HOME"), &history.path)) history_load(&history);
    interrupt_window_close();
    for (const std::string& line : history.loaded) ed->add_history(line.c_str());
    std::atexit(end_at_exit);
    install_terminal_signals(terminal_end);
    interrupts_stop_commands();
    return true;
}

line_status terminal_read_line(char* buf) {
    std::fflush(stdout);
    char* line = edit_line();
    if (!line) {
        // The end of input leaves the cursor after the prompt.
        std::fputs("\n", stdout);
        return LINE_END;
    }
    std::size_t len = std::strlen(line);
    // A key line carries a passphrase: no history keeps it, no copy of it stays behind.
    bool secret = is_secret_line(line);
    bool too_long = len > LINE_MAX_CHARS;
    if (!too_long) {
        std::memcpy(buf, line, len);
        buf[len] = '\0';
        buf[len + 1] = '\0';
    }
    if (secret) usm_wipe(line, len);
    std::free(line);
    if (too_long) return LINE_TOO_LONG;
    if (!secret && history_add(&history, buf)) ed->add_history(buf);
    return LINE_READ;
}

void terminal_end() {
    restore_modes();
    history_save(&history);
}

#else  // built without libedit: every line comes through read_line

bool terminal_begin(FILE*) {
    return false;
}

line_status terminal_read_line(char* buf) {
    buf[0] = '\0';
    buf[1] = '\0';
    return LINE_END;
}

void terminal_end() {}

#endif
