/*
 * Makes request ids, fills request records and compares object identifiers. Both comparisons take
 * their lengths from used, so a count outside the record cannot lead them past the subid array.
 */
#include "shell/request.h"

#include <cstring>

namespace {

// The sub-identifiers in use, kept within the record whatever count claims.
int used(const objid* id) {
    if (id->count < 0) return 0;
    return id->count > OBJID_MAX ? OBJID_MAX : id->count;
}

}  // namespace

int32_t request_id(int32_t counter) {
    // The mask also makes a negative counter usable: -1 gives 0x1000000, the largest id, and the
    // next counter, 0, gives 1.
    return (counter & 0xFFFFFF) + 1;
}

// The addition is unsigned because signed overflow is undefined.
void advance_counter(int32_t* counter) {
    *counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) + 1u);
}

namespace shell {

int build_request(pdu* request, int32_t id, const objid* names, int count) {
    if (names == nullptr || count < 0) return -1;
    if (count > VARS_MAX) count = VARS_MAX;
    request->req_id = id;
    request->error_status = 0;
    request->error_index = 0;
    request->vars.count = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) {
        var_bind* bind = &request->vars.binds[i];
        std::memcpy(&bind->name, &names[i], sizeof bind->name);
        std::memset(&bind->value, 0, sizeof bind->value);
        bind->value.type = VT_NULL;
    }
    return 0;
}

}  // namespace shell

int oid_compare(const objid* a, const objid* b) {
    int na = used(a);
    int nb = used(b);
    for (int i = 0; i < na && i < nb; ++i) {
        if (a->subid[i] != b->subid[i]) return a->subid[i] < b->subid[i] ? -1 : 1;
    }
    // Reached when the shared part is equal, so length decides: 1.3.6 sorts before 1.3.6.1.
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

bool oid_has_prefix(const objid* name, const objid* prefix) {
    int n = used(prefix);
    // An empty prefix passes here and matches every name.
    if (used(name) < n) return false;
    for (int i = 0; i < n; ++i) {
        if (name->subid[i] != prefix->subid[i]) return false;
    }
    return true;
}
