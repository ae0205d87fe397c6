#include "shell/binding.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include "shell/diag.h"
#include "shell/querystyle.h"
#include "snmp/printval.h"
#include "snmp/varcvt.h"

namespace {

// The name as shown: below the internet node without the prefix, any other name whole.
const char* shown_name(const octet_string* name) {
    if (name->data == nullptr) return "";
    const char* text = reinterpret_cast<const char*>(name->data);
    if (name->len >= NAME_PREFIX_LEN && strncasecmp(text, NAME_PREFIX, NAME_PREFIX_LEN) == 0)
        return text + NAME_PREFIX_LEN;
    return text;
}

void print_hex_name(const objid* name) {
    int count = name->count < 0 ? 0 : (name->count > OBJID_MAX ? OBJID_MAX : name->count);
    for (int i = 0; i < count; ++i) std::printf("%02x ", static_cast<unsigned>(name->subid[i]));
}

}  // namespace

bool print_binding(const var_bind* bind) {
    octet_string symbolic = {0, nullptr};
    bool named = cvt_num_to_sym(&bind->name, &symbolic) == 0;
    if (named) {
        std::printf("%s\t", shown_name(&symbolic));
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
