// Private to the converter: reading a node of the tree, which for a tree taken from an
// index checks the node the first time it is read.
#pragma once
#include "snmp/names/varcvt_internal.h"

// Node n after its check: n is the root, or was reached through a checked node's links.
inline const cvt_node& cvt_node_at(uint32_t n) {
    if (cvt_data.checked && !((cvt_data.checked[n / 64] >> (n % 64)) & 1)) {
        return cvt_index_check(n);
    }
    return cvt_data.nodes[n];
}
