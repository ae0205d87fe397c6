#include "shell/binding.h"

#include <cstdio>
#include <cstdlib>
#include "shell/diag.h"
#include "shell/outputcmd.h"
#include "snmp/print/printval.h"
#include "snmp/names/varcvt.h"

namespace {

void print_hex_name(const objid* name) {
    // A count outside 0 to OBJID_MAX is clamped, so -1 prints no sub-identifiers.
    int count = name->count < 0 ? 0 : (name->count > OBJID_MAX ? OBJID_MAX : name->count);
    for (int i = 0; i < count; ++i) std::printf("%02x ", static_cast<unsigned>(name->subid[i]));
}

}  // namespace

bool print_binding(const var_bind* bind) {
    if (shell_output_forms != 0) return print_binding_forms(bind);
    const char* text = nullptr;
    size_t len = 0;
    if (cvt_num_to_sym_view(&bind->name, &text, &len) == 0) {
        print_binding_line(text, len, &bind->value, stdout);
        return true;
    }
    diag("couldn't convert numeric variable name in reply\n");
    print_hex_name(&bind->name);
    std::fputs("\t", stdout);
    print_value(&bind->value, stdout);
    std::fputs("\n", stdout);
    return false;
}
