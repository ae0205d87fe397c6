// Names for completion as they are typed: the children of a node reached by a partial
// full name, and the short names that begin with a stem.
#include <algorithm>
#include <cstring>
#include <vector>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_checked.h"
#include "snmp/names/varcvt_node.h"

namespace {

bool starts_with_folded(const cvt_node& node, const char* stem, size_t len) {
    return node.name_len >= len && cvt_same_name(cvt_text_of(node), len, stem, len);
}

int32_t child_names(const char* path, cvt_name* names, int32_t max) {
    int16_t rc = init_cvt();
    if (rc < 0) {
        return rc;
    }
    uint32_t node = 0;
    const char* rest = path + 1;
    cvt_part part;
    while (cvt_take_part(&rest, &part)) {
        node = cvt_child_by_name(node, part.text, part.len);  // an empty part names no node
        if (node == 0 || (part.ended_by_underscore && *rest == '\0')) {
            return CVT_ERR_UNKNOWN_VAR;
        }
    }
    if (cvt_data.count == 0) return 0;
    std::vector<uint32_t> kids;
    for (uint32_t c = cvt_node_at(node).first_child; c != 0; c = cvt_node_at(c).next_sibling) {
        kids.push_back(c);
    }
    std::sort(kids.begin(), kids.end(),
              [](uint32_t a, uint32_t b) { return cvt_node_at(a).number < cvt_node_at(b).number; });
    int32_t count = static_cast<int32_t>(kids.size());
    for (int32_t i = 0; i < count && i < max; ++i) {
        const cvt_node& kid = cvt_node_at(kids[static_cast<size_t>(i)]);
        names[i] = {cvt_text_of(kid), kid.name_len};
    }
    return count;
}

int32_t short_names(const char* stem, cvt_name* names, int32_t max) {
    int16_t rc = init_cvt();
    if (rc < 0) {
        return rc;
    }
    size_t len = std::strlen(stem);
    int32_t count = 0;
    for (uint32_t n = 1; n < cvt_data.count; ++n) {
        const cvt_node& node = cvt_node_at(n);
        // Each spelling once: only the node that a short-name lookup finds.
        if (!starts_with_folded(node, stem, len) ||
            cvt_short_node(cvt_text_of(node), node.name_len) != n) {
            continue;
        }
        if (count < max) names[count] = {cvt_text_of(node), node.name_len};
        ++count;
    }
    return count;
}

}  // namespace

int32_t cvt_child_names(const char* path, cvt_name* names, int32_t max) {
    if (!path || path[0] != '_' || (!names && max > 0)) {
        return CVT_ERR_NO_NAME;
    }
    return cvt_checked([&] { return child_names(path, names, max); });
}

int32_t cvt_short_names(const char* stem, cvt_name* names, int32_t max) {
    if (!stem || (!names && max > 0)) {
        return CVT_ERR_NO_NAME;
    }
    return cvt_checked([&] { return short_names(stem, names, max); });
}
