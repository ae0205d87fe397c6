// Variables as users type them: the path below the internet node, a dotted numeric
// identifier, a short name, or a short name with Net-SNMP's point before the index.
#include <cstdlib>
#include <cstring>
#include "snmp/display/info.h"
#include "snmp/display/parse_name.h"
#include "snmp/names/names.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_checked.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int16_t convert_text(const char* text, size_t len, objid* id) {
    octet_string name{static_cast<uint16_t>(len > UINT16_MAX ? UINT16_MAX : len),
                      reinterpret_cast<uint8_t*>(const_cast<char*>(text))};
    return cvt_sym_to_num(&name, id);
}

// "_iso_org_dod_internet" + typed, converted as a full name.
int16_t below_internet(const char* typed, objid* id) {
    size_t len = std::strlen(typed);
    char* text = static_cast<char*>(std::malloc(NAME_PREFIX_LEN + len + 1));
    if (!text) return ERR_MEMORY;
    std::memcpy(text, NAME_PREFIX, NAME_PREFIX_LEN);
    std::memcpy(text + NAME_PREFIX_LEN, typed, len + 1);
    int16_t rc = convert_text(text, NAME_PREFIX_LEN + len, id);
    std::free(text);
    return rc;
}

// 1.3.6.1.2.1.1.1.0 with or without a leading point: numbers between single points.
int16_t dotted(const char* typed, objid* id) {
    const char* p = typed[0] == '.' ? typed + 1 : typed;
    cvt_full_form = true;
    for (;;) {
        if (!is_digit(*p)) return CVT_ERR_UNKNOWN_VAR;  // an empty or a foreign part
        uint64_t value = 0;
        for (; is_digit(*p); ++p) {
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            if (value > UINT32_MAX) return CVT_ERR_BOUNDS;
        }
        if (id->count >= OBJID_MAX) return CVT_ERR_BOUNDS;
        id->subid[id->count++] = static_cast<uint32_t>(value);
        if (*p == '\0') return SNMP_OK;
        if (*p++ != '.') return CVT_ERR_UNKNOWN_VAR;
    }
}

// sysDescr.0: the node named before the first point, then the numbers after it; only when
// the text up to its first underscore is not itself a node's name (names may hold points).
bool index_form(const char* typed, objid* id, int16_t* rc) {
    size_t name_len = std::strcspn(typed, "._");
    if (typed[name_len] != '.' || cvt_short_node(typed, std::strcspn(typed, "_")) != 0) {
        return false;
    }
    uint32_t node = cvt_short_node(typed, name_len);
    if (node == 0) return false;
    cvt_full_form = false;
    cvt_node_path(node, id);
    const char* tail = typed + name_len + 1;
    *rc = cvt_numeric_part(tail, std::strlen(tail), id);
    return true;
}

}  // namespace

bool cvt_typed_is_path(const char* typed, bool other_is_path) {
    char first = typed ? typed[0] : '\0';
    if (is_digit(first) || first == '.' || is_letter(first)) return false;
    return first == '_' || other_is_path;
}

namespace {

// Whether an identifier goes on the wire as it reads: the first sub-identifier carries two
// arcs, the first 0, 1 or 2, the second below 40 under 0 and 1 (and 80 + the second within
// 32 bits under 2); an identifier of one arc or none would go out as another.
bool encodable(const objid& id) {
    if (id.count < 2) return false;
    uint32_t first = id.subid[0], second = id.subid[1];
    if (first < 2) return second < 40;
    return first == 2 && second <= UINT32_MAX - 80;
}

int16_t typed_once(const char* typed, bool other_is_path, objid* id) {
    id->count = 0;
    char first = typed[0];
    // Numbers need no definitions file.
    if (is_digit(first) || first == '.') return dotted(typed, id);
    int16_t rc = cvt_ensure_loaded();
    if (rc < 0) return rc;
    if (cvt_typed_is_path(typed, other_is_path)) return below_internet(typed, id);
    if (is_letter(first) && index_form(typed, id, &rc)) return rc;
    return convert_text(typed, std::strlen(typed), id);
}

}  // namespace

// Net-SNMP's forms (MODULE::name, quoted or labelled index parts, mib-2, .iso.org...) through
// the companion file: tried first for a text only they can read, else only after the
// usual forms failed, so that those read as they always have and cost nothing more.
bool companion_form(const char* typed, objid* id) {
    const display::info_table* info = display::run_info();
    return info && display::parse_name(typed, *info, id);
}

int16_t cvt_typed_to_num(const char* typed, bool other_is_path, objid* id) {
    if (!typed) return CVT_ERR_NO_NAME;
    if (!id) return CVT_ERR_NO_BUFFER;
    if (display::needs_companion(typed) && companion_form(typed, id)) {
        return encodable(*id) ? SNMP_OK : CVT_ERR_BOUNDS;
    }
    int16_t rc = cvt_checked([&] { return typed_once(typed, other_is_path, id); });
    if (rc == CVT_ERR_UNKNOWN_VAR && !cvt_typed_is_path(typed, other_is_path) && companion_form(typed, id)) {
        rc = SNMP_OK;
    }
    if (rc == SNMP_OK && !encodable(*id)) return CVT_ERR_BOUNDS;
    return rc;
}
