// Object identifier to full symbolic name.
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/varcvt_checked.h"
#include "snmp/varcvt_node.h"

namespace {

// Room for the longest name: a path of named nodes ('_' and up to 64 characters each)
// followed by '_' and every sub-identifier as a number (10 digits and a point each).
constexpr size_t COMPOSE_MAX = CVT_DEPTH_MAX * (1 + CVT_NAME_MAX) + 1 + OBJID_MAX * 11;

// The name under composition; a write that does not fit marks it failed, never overruns.
struct composer {
    char text[COMPOSE_MAX + 1];
    size_t len;
    bool overflow;
};

void put(composer* out, const char* text, size_t len) {
    if (out->overflow || len > COMPOSE_MAX - out->len) {
        out->overflow = true;
        return;
    }
    std::memcpy(out->text + out->len, text, len);
    out->len += len;
}

void put_number(composer* out, uint32_t value) {
    char digits[10];
    size_t n = 0;
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    put(out, digits + sizeof digits - n, n);
}

// Names along the tree while the sub-identifiers lead to nodes, then numbers.
void compose(const objid* id, composer* out) {
    uint32_t current = 0;
    int i = 0;
    for (; i < id->count; ++i) {
        put(out, "_", 1);
        uint32_t child = cvt_child_by_number(current, id->subid[i]);
        if (child == 0) {
            break;
        }
        put(out, cvt_text_of(cvt_node_at(child)), cvt_node_at(child).name_len);
        current = child;
    }
    for (int first = i; i < id->count; ++i) {
        if (i > first) {
            put(out, ".", 1);
        }
        put_number(out, id->subid[i]);
    }
}

// The name of id into name, its earlier text freed first (also what a first run left).
int16_t compose_name(const objid* id, octet_string* name) {
    name->len = 0;
    std::free(name->data);
    name->data = nullptr;
    if (id->count < 0 || id->count > OBJID_MAX) {
        return CVT_ERR_BOUNDS;
    }
    int16_t rc = cvt_ensure_loaded();
    if (rc < 0) {
        return rc;
    }
    static composer out;  // some ten kilobytes: kept off the stack
    out.len = 0;
    out.overflow = false;
    compose(id, &out);
    if (out.overflow) {
        return CVT_ERR_NO_BUFFER;
    }
    uint8_t* text = static_cast<uint8_t*>(std::malloc(out.len + 1));
    if (!text) {
        return ERR_MEMORY;
    }
    std::memcpy(text, out.text, out.len);
    text[out.len] = '\0';
    name->data = text;
    name->len = static_cast<uint16_t>(out.len);
    return SNMP_OK;
}

}  // namespace

int16_t cvt_num_to_sym(const objid* id, octet_string* name) {
    if (!id) {
        return CVT_ERR_NO_NAME;
    }
    if (!name) {
        return CVT_ERR_NO_BUFFER;
    }
    return cvt_checked([&] { return compose_name(id, name); });
}
