// Short names: a node's name looked up in shortList, then optional numbers.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/varcvt_internal.h"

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
    while (*rest != '\0') {
        const char* underscore = std::strchr(rest, '_');
        size_t len = underscore ? static_cast<size_t>(underscore - rest) : std::strlen(rest);
        if (len > 0) {
            if (id->count >= OBJID_MAX) {
                return CVT_ERR_BOUNDS;
            }
            int16_t rc = leading_number(rest, len, &id->subid[id->count]);
            if (rc < 0) {
                return rc;
            }
            ++id->count;
        }
        rest += len + (underscore ? 1 : 0);
    }
    return SNMP_OK;
}

}  // namespace

bool quick_lookup(const char* text, objid* id) {
    if (!text || !id) {
        return false;
    }
    const char* underscore = std::strchr(text, '_');
    size_t len = underscore ? static_cast<size_t>(underscore - text) : std::strlen(text);
    for (int i = 0; i < shortlist_count; ++i) {
        const shortlist_entry& entry = shortList[i];
        if (cvt_same_name(entry.name, text, len)) {
            id->count = entry.count;
            std::memcpy(id->subid, entry.path, sizeof(uint32_t) * static_cast<size_t>(entry.count));
            return true;
        }
    }
    return false;
}

int16_t cvt_short_to_num(char* text, objid* id) {
    cvt_full_form = false;
    char* underscore = std::strchr(text, '_');
    if (!quick_lookup(text, id)) {
        if (underscore) {
            *underscore = '\0';
        }
        std::fprintf(stderr, "sorry, quick lookup failed on variable %s\n", text);
        id->count = 0;
        return CVT_ERR_NO_NUMERIC;
    }
    if (!underscore) {
        return SNMP_OK;
    }
    return append_suffix(underscore + 1, id);
}
