// The library is opened by its shared-object name and every symbol resolved at once: all
// of them or none, so that no call can reach a symbol a partial library lacks.
#include "shell/line_editor.h"

#ifdef AGENTSHELL_LIBEDIT

#include <dlfcn.h>
#include <cstddef>

#ifndef LIBEDIT_SONAME
#define LIBEDIT_SONAME "libedit.so.2"
#endif

namespace {

// In the order of line_editor's members.
constexpr const char* editor_symbols[] = {
    "rl_initialize",
    "add_history",
    "rl_callback_handler_install",
    "rl_callback_handler_remove",
    "rl_callback_read_char",
    "rl_replace_line",
    "rl_completion_matches",
    "rl_readline_name",
    "rl_instream",
    "rl_outstream",
    "rl_line_buffer",
    "rl_basic_word_break_characters",
    "rl_completer_word_break_characters",
    "rl_attempted_completion_function",
    "rl_attempted_completion_over",
    "rl_completion_append_character",
    "rl_catch_signals",
};
constexpr std::size_t editor_symbol_count = sizeof editor_symbols / sizeof editor_symbols[0];

template <class T>
void take(T*& member, void* address) {
    member = reinterpret_cast<T*>(address);
}

bool load(line_editor* ed) {
    void* lib = ::dlopen(LIBEDIT_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    void* address[editor_symbol_count];
    for (std::size_t i = 0; i < editor_symbol_count; i++) {
        address[i] = ::dlsym(lib, editor_symbols[i]);
        if (address[i] != nullptr) continue;
        ::dlclose(lib);
        return false;
    }
    std::size_t i = 0;
    take(ed->initialize, address[i++]);
    take(ed->add_history, address[i++]);
    take(ed->callback_handler_install, address[i++]);
    take(ed->callback_handler_remove, address[i++]);
    take(ed->callback_read_char, address[i++]);
    take(ed->replace_line, address[i++]);
    take(ed->completion_matches, address[i++]);
    take(ed->readline_name, address[i++]);
    take(ed->instream, address[i++]);
    take(ed->outstream, address[i++]);
    take(ed->line_buffer, address[i++]);
    take(ed->basic_word_break_characters, address[i++]);
    take(ed->completer_word_break_characters, address[i++]);
    take(ed->attempted_completion_function, address[i++]);
    take(ed->attempted_completion_over, address[i++]);
    take(ed->completion_append_character, address[i++]);
    take(ed->catch_signals, address[i++]);
    return true;  // the library stays loaded for the life of the process
}

}  // namespace

const line_editor* line_editor_load() {
    static line_editor editor{};
    static const bool loaded = load(&editor);
    return loaded ? &editor : nullptr;
}

#endif
