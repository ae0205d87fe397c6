#include "shell/outputcmd.h"

#include <cstdio>
#include <string>
#include "shell/diag.h"
#include "shell/words.h"
#include "snmp/display/format.h"

uint32_t shell_output_forms = 0;

int cmd_output(shell_state*, char* arg) {
    uint32_t forms = 0;
    char* rest = arg;
    for (char* word = rest ? take_word(&rest) : nullptr; word; word = take_word(&rest)) {
        char bad = 0;
        if (!display::read_letters(word, &forms, &bad)) {
            diag("%s\n", display::letter_refusal(bad).c_str());
            return -1;
        }
    }
    shell_output_forms = forms;
    // Said once, when the forms are asked for, rather than on the first variable.
    if (forms != 0 && display::run_info() == nullptr)
        diag("snmp.var.info not found: names stay numeric\n");
    return 0;
}

bool print_binding_forms(const var_bind* bind) {
    static std::string line;  // one for every line of the session
    line.clear();
    display::append_binding(*bind, shell_output_forms, display::run_info(), &line);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return true;
}
