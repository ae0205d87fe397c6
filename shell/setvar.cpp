#include "shell/setvar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "cli/set_value.h"
#include "shell/binding.h"
#include "shell/diag.h"
#include "shell/words.h"
#include "shell/querystart.h"

namespace {

struct set_words {
    char* variable;  // null when the line has none
    char* letter;    // null when the line has none
    char* value;     // the rest of the line; "" when there is none
};

set_words split(char* arg) {
    static char none[] = "";
    set_words w{nullptr, nullptr, none};
    if (arg == nullptr) return w;
    char* rest = arg;
    w.variable = take_word(&rest);
    if (w.variable != nullptr) w.letter = take_word(&rest);
    if (w.letter == nullptr) return w;
    std::size_t len = std::strlen(rest);
    if (len >= 2 && rest[0] == '"' && rest[len - 1] == '"') {
        rest[len - 1] = '\0';
        ++rest;
    }
    w.value = rest;
    return w;
}

// The storage set_value_of allocated for these letters; s points into the line.
void release_value(const char* letter, var_value* value) {
    if (std::strchr("xdb", letter[0]) != nullptr && value->type == VT_STRING)
        std::free(value->string.data);
    value->string.data = nullptr;
}

}  // namespace

int set_variable(shell_state* state, char* arg) {
    query_call call = query_call_of(&state->settings, &state->req_counter);
    set_words words = split(arg);
    objid name;
    pdu names;
    if (start_request(&style_set, &call, words.variable, &name, &names) < 0) return -1;
    if (words.letter == nullptr) {
        diag("%s", style_set.no_variable);
        return -1;
    }
    var_value* value = &names.vars.binds[0].value;
    std::fflush(stdout);
    if (set_value_of(words.variable, words.letter, words.value, value, stderr) != 0) return -1;
    const snmp_request request{PDU_SET, names.req_id, names.vars.binds, 1, 0, 0, false, true};
    var_bind binds[VARS_MAX] = {};
    reply_pdu reply{0, 0, 0, 0, VARS_MAX, binds};
    int rc = exchange(&style_set, &call, &request, &reply);
    if (rc == 0) {
        for (std::size_t i = 0; i < reply.count; ++i) print_binding(&reply.binds[i]);
    }
    reply_release(&reply);
    release_value(words.letter, value);
    return rc == 0 ? 0 : -1;
}
