// Short names: a node's name looked up by name, then optional numbers.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_checked.h"

namespace {

// The leading decimal number of part, after optional blanks and an optional sign; a part
// that starts with no digit gives 0. A minus sign wraps as an int stored into 32 bits.
int16_t leading_number(const char* part, size_t len, uint32_t* out) {
    size_t i = 0;
    while (i < len && (part[i] == ' ' || part[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < len && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    for (; i < len && part[i] >= '0' && part[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(part[i] - '0');
        if (value > UINT32_MAX) {
            return CVT_ERR_BOUNDS;
        }
    }
    uint32_t magnitude = static_cast<uint32_t>(value);
    *out = negative ? 0u - magnitude : magnitude;
    return SNMP_OK;
}

// Every underscore-separated part after the short name; empty parts add nothing.
int16_t append_suffix(const char* rest, objid* id) {
    cvt_part part;
    while (cvt_take_part(&rest, &part)) {
        if (part.len == 0) continue;
        if (id->count >= OBJID_MAX) return CVT_ERR_BOUNDS;
        int16_t rc = leading_number(part.text, part.len, &id->subid[id->count]);
        if (rc < 0) return rc;
        ++id->count;
    }
    return SNMP_OK;
}

}  // namespace

bool quick_lookup(const char* text, objid* id) {
    if (!text || !id) {
        return false;
    }
    return cvt_checked([&] {
        cvt_part name;
        const char* rest = text;
        uint32_t node = cvt_take_part(&rest, &name) ? cvt_short_node(name.text, name.len) : 0;
        if (node == 0) {
            return false;
        }
        return cvt_node_path(node, id);
    });
}

int16_t cvt_short_to_num(const char* text, objid* id) {
    cvt_full_form = false;
    const char* rest = text;
    cvt_part name{text, 0, false};
    cvt_take_part(&rest, &name);
    if (!quick_lookup(text, id)) {
        // Said once: not by a run over a doubted index, which is run again.
        if (!cvt_data.doubted)
            std::fprintf(stderr, "sorry, quick lookup failed on variable %.*s\n",
                         static_cast<int>(name.len), name.text);
        id->count = 0;
        return CVT_ERR_UNKNOWN_VAR;
    }
    return append_suffix(rest, id);
}
