// The names a GetResponse must carry: a GetResponse names exactly the variables that
// were asked for, so one that names others answers an earlier request with the same id.
#include <cstring>
#include "snmp/snmptrans.h"
#include "snmp/trans_internal.h"

namespace {

const var_list* expected = nullptr;

bool same_name(const objid& a, const objid& b) {
    if (a.count != b.count) return false;
    int n = a.count < 0 ? 0 : (a.count > OBJID_MAX ? OBJID_MAX : a.count);
    return std::memcmp(a.subid, b.subid, sizeof a.subid[0] * static_cast<size_t>(n)) == 0;
}

}  // namespace

void snmp_expect_names(const var_list* names) {
    expected = names;
}

bool trans_names_expected(const var_list& got) {
    if (expected == nullptr) return true;
    // An empty list names nothing, and is left to the caller's own check.
    if (got.count <= 0) return true;
    if (got.count != expected->count || got.count > VARS_MAX) return false;
    for (int i = 0; i < got.count; ++i) {
        if (!same_name(got.binds[i].name, expected->binds[i].name)) return false;
    }
    return true;
}
