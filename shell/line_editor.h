// libedit, opened when the shell first reads from a terminal: piped input (a script) never
// pays for loading and relocating the library, nor for the terminal library it needs.
#pragma once
#ifdef AGENTSHELL_LIBEDIT
#include <cstdio>
#include <editline/readline.h>

// The functions and variables of the library the shell uses, by their readline names.
struct line_editor {
    int (*initialize)();
    int (*add_history)(const char*);
    void (*callback_handler_install)(const char*, rl_vcpfunc_t*);
    void (*callback_handler_remove)();
    void (*callback_read_char)();
    void (*replace_line)(const char*, int);
    char** (*completion_matches)(const char*, rl_compentry_func_t*);
    const char** readline_name;
    FILE** instream;
    FILE** outstream;
    char** line_buffer;
    const char** basic_word_break_characters;
    char** completer_word_break_characters;
    rl_completion_func_t** attempted_completion_function;
    int* attempted_completion_over;
    int* completion_append_character;
    int* catch_signals;
};

// The library, loaded on the first call; null when it cannot be loaded or lacks any one
// of them (then the shell reads the terminal as it reads piped input).
const line_editor* line_editor_load();

#endif
