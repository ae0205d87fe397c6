// Symbolic name to object identifier: the entry point and the full-name form.
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/varcvt_internal.h"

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

// The child of node whose name is the len characters at part, in number order.
int find_child(const var_node* node, const char* part, size_t len) {
    for (int n = 0; n < CVT_CHILDREN; ++n) {
        const var_node* child = node->child[n];
        if (child && cvt_same_name(child->name, part, len)) {
            return n + 1;
        }
    }
    return 0;
}

// Runs of digits ended by a point or the end; an empty run gives 0.
int16_t numeric_part(const char* part, size_t len, objid* id) {
    size_t i = 0;
    while (i < len) {
        uint64_t value = 0;
        for (; i < len && part[i] >= '0' && part[i] <= '9'; ++i) {
            value = value * 10 + static_cast<uint64_t>(part[i] - '0');
            if (value > UINT32_MAX) {
                return CVT_ERR_BOUNDS;
            }
        }
        if (i < len && part[i] != '.') {
            return CVT_ERR_UNKNOWN_VAR;
        }
        if (id->count >= OBJID_MAX) {
            return CVT_ERR_BOUNDS;
        }
        id->subid[id->count++] = static_cast<uint32_t>(value);
        if (i < len) {
            ++i;  // the point
        }
    }
    return SNMP_OK;
}

}  // namespace

int16_t cvt_full_to_num(char* full, objid* id) {
    cvt_full_form = true;
    const var_node* current = &cvt_root;
    char* rest = full;
    while (*rest != '\0') {
        char* underscore = std::strchr(rest, '_');
        size_t len = underscore ? static_cast<size_t>(underscore - rest) : std::strlen(rest);
        char* after = underscore ? underscore + 1 : rest + len;
        int number = find_child(current, rest, len);
        if (number == 0) {
            // The symbolic section is over: this part, then all the rest as one part.
            int16_t rc = numeric_part(rest, len, id);
            return rc < 0 ? rc : numeric_part(after, std::strlen(after), id);
        }
        if (id->count >= OBJID_MAX) {
            return CVT_ERR_BOUNDS;
        }
        id->subid[id->count++] = static_cast<uint32_t>(number);
        current = current->child[number - 1];
        rest = after;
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
    id->count = 0;
    int16_t rc = SNMP_OK;
    if (!cvt_loaded) {
        rc = init_cvt();
    }
    if (rc >= 0) {
        rc = text[0] == '_' ? cvt_full_to_num(text + 1, id) : cvt_short_to_num(text, id);
    }
    std::free(text);
    return rc;
}
