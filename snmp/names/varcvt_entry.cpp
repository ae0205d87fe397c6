// The loaded nodes one by one, for tests and tools that list the tree.
#include "snmp/names/varcvt_checked.h"
#include "snmp/names/varcvt_node.h"

int32_t cvt_node_count() {
    return cvt_data.count > 0 ? static_cast<int32_t>(cvt_data.count) - 1 : 0;
}

bool cvt_node_entry(int32_t i, cvt_name* name, objid* path) {
    if (i < 0) return false;
    uint32_t n = static_cast<uint32_t>(i) + 1;
    return cvt_checked([&] {
        // Asked of the tree this run reads: a doubted index may hold more nodes than the
        // text parsed in its place.
        if (i >= cvt_node_count()) return false;
        if (name) *name = {cvt_text_of(cvt_node_at(n)), cvt_node_at(n).name_len};
        return !path || cvt_node_path(n, path);
    });
}
