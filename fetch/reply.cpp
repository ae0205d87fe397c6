// Printing the reply: "name<TAB>value" per binding, the name without the internet prefix.
#include <cstdlib>
#include "fetch/agentfetch.h"
#include "snmp/printval.h"
#include "snmp/snmperr.h"
#include "snmp/varcvt.h"

namespace {

// A binding that fails the length check or the name conversion writes only to err, so out never
// gets a partial line for it; index counts from zero.
void print_bind(const var_bind* bind, int index, FILE* out, FILE* err) {
    if (bind->name.count < 1) {
        std::fprintf(err, "name of variable %d impossibly short\n", index);
        return;
    }
    octet_string name{};
    int16_t rc = cvt_num_to_sym(&bind->name, &name);
    if (rc < 0) {
        print_snmp_error(rc, err);
        return;
    }
    // Null data counts as an empty name, with length 0 whatever name.len holds.
    const char* text = name.data != nullptr ? reinterpret_cast<const char*>(name.data) : "";
    print_name_column(text, name.data != nullptr ? name.len : 0, out);
    std::free(name.data);
    print_value(&bind->value, out);
    std::fputc('\n', out);
}

}  // namespace

// One failed binding does not stop the rest. The reply is only read: the caller still releases it
// with pdu_release afterwards.
void print_reply(const pdu* reply, FILE* out, FILE* err) {
    int count = reply->vars.count;
    // Keeps the loop within the record's bindings: with VARS_MAX at sixteen, a count of 20 prints
    // the first 16.
    if (count > VARS_MAX) {
        count = VARS_MAX;
    }
    for (int i = 0; i < count; i++) {
        print_bind(&reply->vars.binds[i], i, out, err);
    }
}
