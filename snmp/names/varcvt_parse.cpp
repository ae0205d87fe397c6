// The definitions file's lines, parsed in one pass over the text: pairs of name and
// number, each a child of the pair before it, the first pair a child of the root.
//
// Each line spells its whole path from the root, so a line mostly repeats the line
// before it. Where its bytes do, the pairs are those of the line before (a line's pairs
// depend on nothing but its bytes and the tree), and only what follows is read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_internal.h"

namespace {

constexpr char CTRL_Z = 0x1A;

struct parser {
    const char* p;
    const char* end;  // moves to a Ctrl-Z when one is met: nothing after it is read
    // The last line that held pairs: where each of its pairs ends, and its node.
    const char* prev;
    uint32_t prev_pairs;
    uint32_t pair_end[CVT_DEPTH_MAX];
    uint32_t pair_node[CVT_DEPTH_MAX];
};

// What each octet is to the parser.
enum : uint8_t { BLANK = 1, ENDS_NAME = 2, DIGIT = 4, STOP = 8 };
struct octet_classes {
    uint8_t of[256];
    constexpr octet_classes() : of() {
        for (char c : {' ', '\t'}) of[static_cast<uint8_t>(c)] = BLANK | ENDS_NAME;
        // A name ends at white space; a zero byte also ends it (names are C texts).
        for (char c : {'\n', '\r', '\v', '\f', '\0'}) of[static_cast<uint8_t>(c)] = ENDS_NAME;
        for (char c = '0'; c <= '9'; ++c) of[static_cast<uint8_t>(c)] = DIGIT;
        of[static_cast<uint8_t>(CTRL_Z)] = STOP | ENDS_NAME;
    }
};
constexpr octet_classes classes;

uint8_t class_of(char c) {
    return classes.of[static_cast<uint8_t>(c)];
}

bool at_end(parser* ps) {
    if (ps->p < ps->end && (class_of(*ps->p) & STOP)) ps->end = ps->p;
    return ps->p == ps->end;
}

bool is_digit(char c) {
    return class_of(c) & DIGIT;
}

// The byte loops below work on a local copy of the position: the parser's fields stay out
// of the loop, which reads each byte once and tests it once.
void skip_blanks(parser* ps) {
    const char* p = ps->p;
    while (p < ps->end && (class_of(*p) & BLANK)) ++p;
    ps->p = p;
}

// How many bytes a and b have in common from the start, up to limit.
size_t common_prefix(const char* a, const char* b, size_t limit) {
    size_t i = 0;
    for (; i + 8 <= limit; i += 8) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

// The pairs that this line shares with the line before: how many, the parse moved past them.
uint32_t reuse_previous(parser* ps, const char* line) {
    if (ps->prev_pairs == 0) return 0;
    size_t room = static_cast<size_t>(ps->end - line);
    // Files made from modules list a node's children right after it: most lines repeat
    // the whole line before, or all of it but its last pair.
    for (uint32_t k = ps->prev_pairs; k + 2 > ps->prev_pairs && k > 0; --k) {
        size_t end = ps->pair_end[k - 1];
        if (end < room && !is_digit(line[end]) && std::memcmp(line, ps->prev, end) == 0) {
            ps->p = line + end;
            return k;
        }
    }
    size_t limit = std::min<size_t>(ps->pair_end[ps->prev_pairs - 1], room);
    size_t same = common_prefix(line, ps->prev, limit);
    int k = static_cast<int>(ps->prev_pairs) - 1;
    while (k >= 0 && ps->pair_end[k] > same) --k;
    // A digit right after the shared bytes would lengthen that pair's number.
    if (k >= 0 && ps->pair_end[k] == same && line + same < ps->end && is_digit(line[same])) --k;
    if (k < 0) return 0;
    ps->p = line + ps->pair_end[k];
    return static_cast<uint32_t>(k) + 1;
}

// The name at ps->p: its length, 0 when none stands there. A name longer than any node
// may have ends the program, as the file is unusable.
size_t read_name(parser* ps) {
    const char* start = ps->p;
    const char* end = ps->end;
    const char* most = static_cast<size_t>(end - start) > static_cast<size_t>(CVT_NAME_MAX)
                           ? start + CVT_NAME_MAX
                           : end;
    const char* p = start;
    while (p < most && !(class_of(*p) & ENDS_NAME)) ++p;
    if (p == start + CVT_NAME_MAX && p < end && !(class_of(*p) & ENDS_NAME)) {
        std::fputs("varcvt: internal symbolic buffer too small\n", stderr);
        std::exit(1);
    }
    ps->p = p;
    return static_cast<size_t>(p - start);
}

// A run of digits; -61 when its value does not fit a sub-identifier.
int16_t read_number(parser* ps, uint32_t* number) {
    uint64_t value = 0;
    const char* p = ps->p;
    while (p < ps->end && is_digit(*p)) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) {
            ps->p = p;
            return CVT_ERR_BOUNDS;
        }
        ++p;
    }
    ps->p = p;
    *number = static_cast<uint32_t>(value);
    return SNMP_OK;
}

// True at a line's end, which it consumes: a newline, CR LF, or the end of the text.
bool line_ends(parser* ps) {
    if (at_end(ps)) return true;
    if (*ps->p == '\n') {
        ++ps->p;
        return true;
    }
    if (*ps->p == '\r' && ps->p + 1 < ps->end && ps->p[1] == '\n') {
        ps->p += 2;
        return true;
    }
    return false;
}

int16_t parse_line(parser* ps) {
    const char* line = ps->p;
    uint32_t depth = reuse_previous(ps, line);
    uint32_t current = depth > 0 ? ps->pair_node[depth - 1] : 0;
    for (;;) {
        skip_blanks(ps);
        if (line_ends(ps)) break;
        const char* name = ps->p;
        size_t len = read_name(ps);
        skip_blanks(ps);
        if (len == 0 || at_end(ps) || !is_digit(*ps->p)) return CVT_ERR_NO_NUMERIC;
        uint32_t number = 0;
        int16_t rc = read_number(ps, &number);
        if (rc < 0) return rc;
        if (depth == CVT_DEPTH_MAX) return TBL_ERR_OVERFLOW;
        rc = cvt_child_make(current, number, name, len, &current);
        if (rc < 0) return rc;
        ps->pair_end[depth] = static_cast<uint32_t>(ps->p - line);
        ps->pair_node[depth] = current;
        ++depth;
    }
    if (depth > 0) {
        ps->prev = line;
        ps->prev_pairs = depth;
    }
    return SNMP_OK;
}

}  // namespace

int16_t cvt_parse(const char* text, size_t len) {
    if (len > UINT32_MAX) return TBL_ERR_OVERFLOW;  // names are found by 32-bit offsets
    // Every node is made by a pair of at least three characters ("a 1").
    if (!cvt_tree_start(len / 3 + 1)) return ERR_MEMORY;
    static parser ps;
    ps.p = text;
    ps.end = text + len;
    ps.prev = nullptr;
    ps.prev_pairs = 0;
    while (!at_end(&ps)) {
        int16_t rc = parse_line(&ps);
        if (rc < 0) return rc;
    }
    return SNMP_OK;
}
