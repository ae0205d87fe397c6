// Printing bindings: "name<TAB>value" each, the name without the internet prefix.
#include <cstdlib>
#include <cstring>
#include "cli/cli.h"
#include "snmp/display/format.h"
#include "snmp/names/names.h"
#include "snmp/print/printval.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

uint32_t cli_output_forms = 0;

namespace {

// The companion file is read on the first binding printed this way; without it names stay
// numbers and values plain of what the modules say.
const display::info_table* forms_info(FILE* err) {
    static bool warned = false;
    const display::info_table* info = display::run_info();
    if (!info && !warned) {
        std::fputs("snmp.var.info not found: names stay numeric\n", err);
        warned = true;
    }
    return info;
}

bool print_forms(const var_bind* bind, FILE* out, FILE* err) {
    // One string for every line of the run.
    static std::string line;
    line.clear();
    display::append_binding(*bind, cli_output_forms, forms_info(err), &line);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    return true;
}

}  // namespace

bool cli_print_binding(const var_bind* bind, int index, FILE* out, FILE* err) {
    if (bind->name.count < 1) {
        std::fprintf(err, "name of variable %d impossibly short\n", index);
        return false;
    }
    if (cli_output_forms != 0) return print_forms(bind, out, err);
    const char* text = nullptr;
    size_t len = 0;
    int16_t rc = cvt_num_to_sym_view(&bind->name, &text, &len);
    if (rc < 0) {
        print_snmp_error(rc, err);
        return false;
    }
    print_binding_line(text, len, &bind->value, out);
    return true;
}

std::string cli_value_text(const var_bind* bind, FILE* err) {
    if (cli_output_forms != 0) {
        // A cell or a value alone: no name, no type, as -Oqv prints it.
        uint32_t flags = cli_output_forms | display::OUT_VALUE_ONLY | display::OUT_QUICK;
        return display::format_value(bind->name, bind->value, flags, forms_info(err));
    }
    char* text = value_text(&bind->value);
    std::string copy = text != nullptr ? text : "";
    std::free(text);
    return copy;
}

char* cli_binding_name(const objid* id) {
    octet_string name{};
    if (id->count < 1 || cvt_num_to_sym(id, &name) < 0) return nullptr;
    if (name.data == nullptr) return static_cast<char*>(std::calloc(1, 1));
    const char* text = reinterpret_cast<const char*>(name.data);
    const char* shown = shown_name(text, name.len);
    std::size_t len = strnlen(shown, name.len - static_cast<std::size_t>(shown - text));
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (copy != nullptr) {
        std::memcpy(copy, shown, len);
        copy[len] = '\0';
    }
    std::free(name.data);
    return copy;
}

void print_reply(const pdu* reply, FILE* out, FILE* err) {
    int count = reply->vars.count;
    if (count > VARS_MAX) {
        count = VARS_MAX;
    }
    for (int i = 0; i < count; i++) {
        cli_print_binding(&reply->vars.binds[i], i, out, err);
    }
}
