// Object identifier to full symbolic name.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_checked.h"
#include "snmp/names/varcvt_node.h"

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

// One character; a walk puts one or two a name, where a copy costs more than the store.
void put_char(composer* out, char c) {
    if (out->overflow || out->len >= COMPOSE_MAX) {
        out->overflow = true;
        return;
    }
    out->text[out->len++] = c;
}

// The digits straight into the text when ten fit, as they mostly do.
void put_number(composer* out, uint32_t value) {
    constexpr size_t DIGITS_MAX = 10;
    if (!out->overflow && COMPOSE_MAX - out->len >= DIGITS_MAX) {
        char* at = out->text + out->len;
        out->len += static_cast<size_t>(std::to_chars(at, at + DIGITS_MAX, value).ptr - at);
        return;
    }
    char digits[DIGITS_MAX];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(out, digits, static_cast<size_t>(end - digits));
}

// The named levels of the last name composed, which the next shares in good part during a
// walk: each level's sub-identifier, node, and the composed length after its name. The
// composed text itself stays in the composer, whose first bytes no later name changes
// before it takes them over.
struct named_levels {
    uint32_t generation;  // of the tree they were read from
    int depth;            // 0: nothing kept
    uint32_t subid[OBJID_MAX];
    uint32_t node[OBJID_MAX];
    size_t len[OBJID_MAX];
};
named_levels last;

// Names along the tree while the sub-identifiers lead to nodes, then numbers.
void compose(const objid* id, composer* out) {
    uint32_t current = 0;
    int i = 0;
    if (last.generation == cvt_data.generation) {
        // The levels shared with the last name are taken as they were composed; in a walk
        // mostly all of them, which one comparison of the whole run finds.
        int shared = last.depth < id->count ? last.depth : id->count;
        if (std::memcmp(last.subid, id->subid, static_cast<size_t>(shared) * sizeof id->subid[0]) == 0)
            i = shared;
        while (i < shared && last.subid[i] == id->subid[i]) ++i;
        if (i > 0) {
            current = last.node[i - 1];
            out->len = last.len[i - 1];
        }
    }
    for (; i < id->count; ++i) {
        put_char(out, '_');
        // A node with no child (a column, mostly: the index follows) ends the names at once.
        uint32_t child = current != 0 && cvt_node_at(current).first_child == 0
                             ? 0
                             : cvt_child_by_number(current, id->subid[i]);
        if (child == 0) {
            break;
        }
        put(out, cvt_text_of(cvt_node_at(child)), cvt_node_at(child).name_len);
        current = child;
        last.subid[i] = id->subid[i];
        last.node[i] = child;
        last.len[i] = out->len;
    }
    // An overflowed name keeps nothing: its lengths passed what the composer holds.
    last.depth = out->overflow ? 0 : i;
    last.generation = cvt_data.generation;
    for (int first = i; i < id->count; ++i) {
        if (i > first) {
            put_char(out, '.');
        }
        put_number(out, id->subid[i]);
    }
}

composer composed;  // some ten kilobytes: kept off the stack

// The name of id into out; 0 or an error code.
int16_t compose_text(const objid* id) {
    composed.len = 0;
    composed.overflow = false;
    if (id->count < 0 || id->count > OBJID_MAX) {
        return CVT_ERR_BOUNDS;
    }
    // Without a definitions file the tree is empty: the name is its numbers.
    int16_t rc = cvt_ensure_loaded();
    if (rc < 0 && rc != CVT_ERR_NO_FILE) {
        return rc;
    }
    compose(id, &composed);
    return composed.overflow ? CVT_ERR_NO_BUFFER : SNMP_OK;
}

// The name of id into name, its earlier text freed first (also what a first run left).
int16_t compose_name(const objid* id, octet_string* name) {
    name->len = 0;
    std::free(name->data);
    name->data = nullptr;
    int16_t rc = compose_text(id);
    if (rc < 0) {
        return rc;
    }
    uint8_t* text = static_cast<uint8_t*>(std::malloc(composed.len + 1));
    if (!text) {
        return ERR_MEMORY;
    }
    std::memcpy(text, composed.text, composed.len);
    text[composed.len] = '\0';
    name->data = text;
    name->len = static_cast<uint16_t>(composed.len);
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

int16_t cvt_num_to_sym_view(const objid* id, const char** text, size_t* len) {
    *text = "";
    *len = 0;
    if (!id) {
        return CVT_ERR_NO_NAME;
    }
    int16_t rc = cvt_checked([&] { return compose_text(id); });
    if (rc < 0) {
        return rc;
    }
    composed.text[composed.len] = '\0';
    *text = composed.text;
    *len = composed.len;
    return SNMP_OK;
}
