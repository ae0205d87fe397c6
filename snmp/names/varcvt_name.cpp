// Pieces of names as the converter reads them: node names compared ignoring the case of
// ASCII letters (nothing else is folded), underscore-separated parts, numeric parts.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_internal.h"

bool cvt_same_name(const char* name, size_t name_len, const char* text, size_t len) {
    if (name_len != len) return false;
    for (size_t i = 0; i < len; ++i) {
        if (cvt_fold(name[i]) != cvt_fold(text[i])) return false;
    }
    return true;
}

bool cvt_take_part(const char** rest, cvt_part* part) {
    const char* text = *rest;
    if (*text == '\0') return false;
    const char* underscore = std::strchr(text, '_');
    part->text = text;
    part->len = underscore ? static_cast<size_t>(underscore - text) : std::strlen(text);
    part->ended_by_underscore = underscore != nullptr;
    *rest = text + part->len + (underscore ? 1 : 0);
    return true;
}

int16_t cvt_numeric_part(const char* part, size_t len, objid* id) {
    size_t i = 0;
    while (i < len) {
        uint64_t value = 0;
        for (; i < len && part[i] >= '0' && part[i] <= '9'; ++i) {
            value = value * 10 + static_cast<uint64_t>(part[i] - '0');
            if (value > UINT32_MAX) return CVT_ERR_BOUNDS;
        }
        if (i < len && part[i] != '.') return CVT_ERR_UNKNOWN_VAR;
        if (id->count >= OBJID_MAX) return CVT_ERR_BOUNDS;
        id->subid[id->count++] = static_cast<uint32_t>(value);
        if (i < len) ++i;  // the point
    }
    return SNMP_OK;
}
