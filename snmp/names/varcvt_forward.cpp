// Symbolic name to object identifier: the entry point and the full-name form.
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_checked.h"
#include "snmp/names/varcvt_node.h"

namespace {

// The caller's text up to len or its first zero byte, as a zero-terminated copy.
char* working_copy(const octet_string* name) {
    size_t len = 0;
    while (len < name->len && name->data[len] != 0) {  // never past the terminator
        ++len;
    }
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (copy) {
        std::memcpy(copy, name->data, len);
        copy[len] = '\0';
    }
    return copy;
}

}  // namespace

int16_t cvt_full_to_num(const char* full, objid* id) {
    cvt_full_form = true;
    uint32_t current = 0;
    const char* rest = full;
    cvt_part part;
    while (cvt_take_part(&rest, &part)) {
        uint32_t child = cvt_child_by_name(current, part.text, part.len);
        if (child == 0) {
            // The symbolic section is over: this part, then all the rest as one part.
            int16_t rc = cvt_numeric_part(part.text, part.len, id);
            return rc < 0 ? rc : cvt_numeric_part(rest, std::strlen(rest), id);
        }
        if (id->count >= OBJID_MAX) return CVT_ERR_BOUNDS;
        id->subid[id->count++] = cvt_node_at(child).number;
        current = child;
    }
    return SNMP_OK;
}

int16_t cvt_sym_to_num(const octet_string* name, objid* id) {
    if (!name || !name->data) {
        return CVT_ERR_NO_NAME;
    }
    if (!id) {
        return CVT_ERR_NO_BUFFER;
    }
    char* text = working_copy(name);
    if (!text) {
        return ERR_MEMORY;
    }
    int16_t rc = cvt_checked([&] {
        id->count = 0;
        int16_t loaded = cvt_ensure_loaded();
        if (loaded < 0) return loaded;
        return text[0] == '_' ? cvt_full_to_num(text + 1, id) : cvt_short_to_num(text, id);
    });
    std::free(text);
    return rc;
}
