// Walking the variable tree by a partial full name, for completion as names are typed.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/varcvt_internal.h"

namespace {

// The child of node named by the len characters at part, or null.
const var_node* child_named(const var_node* node, const char* part, size_t len) {
    for (const var_node* child : node->child) {
        if (child && cvt_same_name(child->name, part, len)) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

int16_t cvt_child_names(const char* path, const char** names, int max) {
    if (!path || path[0] != '_' || (!names && max > 0)) {
        return CVT_ERR_NO_NAME;
    }
    int16_t rc = init_cvt();
    if (rc < 0) {
        return rc;
    }
    const var_node* node = &cvt_root;
    const char* rest = path + 1;
    while (*rest != '\0') {
        const char* underscore = std::strchr(rest, '_');
        size_t len = underscore ? static_cast<size_t>(underscore - rest) : std::strlen(rest);
        node = child_named(node, rest, len);  // an empty part names no node
        if (!node || (underscore && underscore[1] == '\0')) {
            return CVT_ERR_UNKNOWN_VAR;
        }
        rest += len + (underscore ? 1 : 0);
    }
    int16_t count = 0;
    for (const var_node* child : node->child) {
        if (child) {
            if (count < max) {
                names[count] = child->name;
            }
            ++count;
        }
    }
    return count;
}
