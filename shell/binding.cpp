#include "shell/binding.h"

#include <cstdio>
#include <cstdlib>
#include "shell/diag.h"
#include "snmp/print/printval.h"
#include "snmp/names/varcvt.h"

namespace {

void print_hex_name(const objid* name) {
    int count = name->count < 0 ? 0 : (name->count > OBJID_MAX ? OBJID_MAX : name->count);
    for (int i = 0; i < count; ++i) std::printf("%02x ", static_cast<unsigned>(name->subid[i]));
}

}  // namespace

bool print_binding(const var_bind* bind) {
    octet_string symbolic = {0, nullptr};
    bool named = cvt_num_to_sym(&bind->name, &symbolic) == 0;
    if (named) {
        const char* text =
            symbolic.data != nullptr ? reinterpret_cast<const char*>(symbolic.data) : "";
        print_name_column(text, symbolic.data != nullptr ? symbolic.len : 0, stdout);
    } else {
        diag("couldn't convert numeric variable name in reply\n");
        print_hex_name(&bind->name);
        std::fputs("\t", stdout);
    }
    std::free(symbolic.data);
    print_value(&bind->value, stdout);
    std::fputs("\n", stdout);
    return named;
}
