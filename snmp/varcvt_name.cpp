// Comparing node names as the converter does: ASCII letters ignore case, nothing else does.
#include "snmp/varcvt_internal.h"

namespace {

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool cvt_same_name(const char* name, const char* text, size_t len) {
    size_t i = 0;
    for (; i < len; ++i) {
        if (name[i] == '\0' || fold(name[i]) != fold(text[i])) {
            return false;
        }
    }
    return name[i] == '\0';
}
