// Private to the converter: the layout of the index file beside a definitions file
// (snmp.var(5) describes it), shared by its reader (varcvt_index.cpp), its writer
// (varcvt_index_write.cpp) and the file reader that looks for it (varcvt_file.cpp).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include "snmp/names/varcvt_internal.h"

namespace cvt_index_format {

// The file: the header, its table of sections, then the sections. Every number is
// little-endian; a host of the other order neither reads nor writes an index (it parses
// the text). Any change of what a field or section means takes a new VERSION: a reader
// takes only its own.
inline constexpr char MAGIC[8] = {'s', 'n', 'm', 'p', 'v', 'i', 'd', 'x'};
inline constexpr uint32_t VERSION = 2;
// 0x01020304 as the writer stored it: the bytes 04 03 02 01 in a little-endian file.
inline constexpr uint32_t ORDER_MARK = 0x01020304u;

struct index_header {
    char magic[8];           //  0
    uint32_t version;        //  8
    uint32_t order;          // 12  ORDER_MARK
    uint32_t sections;       // 16  entries of the section table, which follows the header
    uint32_t count;          // 20  nodes, the root included
    uint64_t text_size;      // 24  of the definitions file described
    int64_t text_mtime;      // 32  its modification time: seconds
    uint32_t text_mtime_ns;  // 40  and nanoseconds
    uint32_t reserved;       // 44  0
};
static_assert(sizeof(index_header) == 48);

// Where a section lies, in bytes from the start of the file.
struct section_entry {
    uint32_t kind;      // 0  section_kind
    uint32_t reserved;  // 4  0
    uint64_t offset;    // 8
    uint64_t size;      // 16
};
static_assert(sizeof(section_entry) == 24);

enum section_kind : uint32_t {
    // count node records (cvt_node, 36 bytes each); a node's name_off counts from the
    // start of the names section.
    SECTION_NODES = 1,
    // The node names, one after another, not terminated.
    SECTION_NAMES = 2,
    // The short-name table: cvt_short_table_size(count) slots (cvt_short_slot); optional.
    SECTION_SHORT = 3,
};
// A reader ignores sections of other kinds, and takes no table of more entries.
inline constexpr uint32_t SECTIONS_MAX = 16;

// The layout as the writer makes it: the three sections in this order after the table.
inline constexpr size_t NODES_AT = sizeof(index_header) + 3 * sizeof(section_entry);

static_assert(sizeof(cvt_node) == 36 && offsetof(cvt_node, name_off) == 0 &&
              offsetof(cvt_node, number) == 4 && offsetof(cvt_node, parent) == 8 &&
              offsetof(cvt_node, first_child) == 12 && offsetof(cvt_node, last_child) == 16 &&
              offsetof(cvt_node, next_sibling) == 20 && offsetof(cvt_node, children) == 24 &&
              offsetof(cvt_node, max_child) == 28 && offsetof(cvt_node, name_len) == 32 &&
              offsetof(cvt_node, flags) == 33);
static_assert(sizeof(cvt_short_slot) == 8);

// Whether this host's order is the file's.
inline constexpr bool host_order_fits() {
    return std::endian::native == std::endian::little;
}

// Where the index of the definitions file at path lies.
inline std::string index_path(const char* path) {
    return std::string(path) + ".idx";
}

}  // namespace cvt_index_format
