// Pieces shared by the converter's sources; not for use outside snmp/varcvt_*.cpp.
#pragma once
#include <cstddef>
#include <sys/stat.h>
#include <cstdint>
#include <vector>
#include "snmp/names/varcvt.h"

// One node of the variable tree. Nodes live in one table, numbered in the order of
// creation; node 0 is the root (no name, no number). Links are node numbers, 0 for none.
struct cvt_node {
    uint32_t name_off;      // where its name_len characters stand in the file's text
    uint32_t number;        // sub-identifier under the parent
    uint32_t parent;        //
    uint32_t first_child;   // children in the order of creation
    uint32_t last_child;    //
    uint32_t next_sibling;  //
    uint32_t children;      // how many
    uint32_t max_child;     // the highest number among them (when there are any)
    uint8_t name_len;       // 1 to CVT_NAME_MAX
    uint8_t flags;          // CVT_UNIQUE_NAME; 0 when not known (a parsed tree)
};
// No sibling has the node's name (ASCII case ignored): a search by name may stop at it.
// The index writer works it out; whoever reads an index takes it as told, like the numbers.
inline constexpr uint8_t CVT_UNIQUE_NAME = 1;

// A slot of the short-name table (open addressing, at most half full): the node, 0 for a
// free slot, and the hash of its name, so that a search reads only the text of names
// whose hash matches.
struct cvt_short_slot {
    uint32_t node;
    uint32_t hash;
};

// The loaded tree: the file's bytes (one buffer) and the node table (one allocation).
struct cvt_tree {
    // The names: the file's text, or the names section of an index.
    const char* text;
    size_t text_len;
    bool text_owned;  // text was allocated (freed with the text); else it lies in index_bytes
    cvt_node* nodes;
    uint32_t count;        // nodes in use, the root included
    uint32_t capacity;     // nodes the table has room for
    void* table_base;      // where the node table's anonymous mapping begins
    size_t table_bytes;    // of the node table (or its mapping)
    bool table_allocated;  // by malloc; else mapped (anonymous), or in index_bytes
    // An index in memory (freed with the tree), its file's bytes read with read(2) as they
    // are needed (cvt_index_ready), never mapped: an edit of the file while a program runs
    // cannot reach what was read, and one that reaches what is still to be read doubts it.
    void* index_bytes;
    size_t index_size;
    // For a tree taken from an index: a bit per node, set once the node passed its check
    // (cvt_index_check); null when every node is sound already (a parsed tree).
    uint64_t* checked;
    bool doubted;  // a node of the index failed its check
    // The short-name table: the index's, or one built on the first short name; null before.
    const cvt_short_slot* short_slots;
    size_t short_size;  // slots, a power of two
    // Counts the trees freed: what was read from one tree (node numbers, composed names)
    // holds only while this stays the same.
    uint32_t generation;
};
extern cvt_tree cvt_data;

// Node n of an index checked now (see cvt_node_at in varcvt_node.h): a node that fails
// marks the index doubted and reads as a node with no name, no links and no children.
const cvt_node& cvt_index_check(uint32_t n);

// A node's name: name_len characters, not zero-terminated.
inline const char* cvt_text_of(const cvt_node& node) {
    return cvt_data.text + node.name_off;
}

// Drops a doubted index and parses the text instead (the tree's numbering stays the
// file's order). Returns the parse's code.
int16_t cvt_parse_instead();

// The definitions file's bytes in one buffer, read from the first of the configured places
// that opens; false when none does. Where an index describes the file (see cvt_index_load),
// the tree comes from it and *indexed is set: the text is not read, and the names are the
// index's own (*owned false).
bool cvt_file_read(const char** text, size_t* len, bool* owned, bool* indexed);
// The text of the file that an index stood for, read now (for a doubted index); false
// when it cannot be read.
bool cvt_file_read_text_again(const char** text, size_t* len);
// A file's modification time as the index records it, to the nanosecond: an edit in the
// same second as the index was written makes it stale.
struct cvt_file_time {
    int64_t sec;
    uint32_t ns;
};
inline cvt_file_time cvt_mtime_of(const struct stat& st) {
    return {static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<uint32_t>(st.st_mtim.tv_nsec)};
}
// The tree from the index at index_path, read into memory, when there is one, it describes
// a definitions file of this size and modification time, and its header and sections pass
// their checks (the nodes are checked as conversions reach them); false (and nothing
// loaded) otherwise. Whole: the file is read into memory at once rather than a page at a
// time, so that no later edit of it can reach the names.
bool cvt_index_load(const char* index_path, uint64_t text_size, cvt_file_time text_mtime,
                    bool whole);
// Memory for a whole file of size bytes (null when there is none), given back by
// cvt_release_whole with the same size; populate when all of it is to be filled at once.
char* cvt_alloc_whole(size_t size, bool populate);
void cvt_release_whole(char* bytes, size_t size);
// Reads the regular file open at fd, of size bytes, whole into cvt_alloc_whole's memory;
// false (nothing kept) when it cannot, or ends before size.
bool cvt_read_whole(int fd, size_t size, char** bytes);
// The tree from an index read into bytes (size of them, from cvt_alloc_whole), which it
// keeps; as cvt_index_load, which reads the file into them. False, bytes released, when
// the index does not describe the text or fails a check.
bool cvt_index_take(char* bytes, size_t size, uint64_t text_size, cvt_file_time text_mtime);
// For an index taken from memory: the text it stands for, kept for a doubted index.
void cvt_file_keep_text(const char* text, size_t len);
// The index file is read a page at a time, as conversions reach its bytes: true when the
// len bytes at off (inside the file) are in index_bytes; false, and the index doubted, when
// the file no longer is what it was when loaded (cut short, rewritten, replaced).
bool cvt_index_ready(size_t off, size_t len);
// The same for slot i of a short-name table that may be the index's.
bool cvt_index_slot_ready(const cvt_short_slot* slots, size_t i);
// Closes the index file read page by page, if one is open.
void cvt_index_close();
// True when the index file changed after it was loaded (a page of it could not be read as
// it was): its names are no longer known.
bool cvt_index_changed();
void cvt_file_release(const char* text, size_t len, bool owned);
// Back to the usual places, undoing cvt_use_paths.
void cvt_default_paths();

// Parses text into the (empty) tree; returns 0 or the load's error code.
int16_t cvt_parse(const char* text, size_t len);

// The node table. cvt_tree_start makes room for up to nodes nodes besides the root.
bool cvt_tree_start(size_t nodes);
// The children of parent in number order, kept for the run from the second call for the
// same parent on; null before, and when memory fails.
const std::vector<uint32_t>* cvt_children_in_order(uint32_t parent);
// The child of parent with this number, or 0.
uint32_t cvt_child_by_number(uint32_t parent, uint32_t number);
// The child of parent with this number into *child, created (named by the len characters
// at name) when there is none. Returns 0, or an error code: table full, memory.
int16_t cvt_child_make(uint32_t parent, uint32_t number, const char* name, size_t len,
                       uint32_t* child);
// The child of parent named by the len characters at part (ASCII case ignored); the one
// with the lowest number when several match; 0 when none.
uint32_t cvt_child_by_name(uint32_t parent, const char* part, size_t len);
// The first node in file order named by the len characters at text; 0 when none.
uint32_t cvt_short_node(const char* text, size_t len);
// The short-name table: its size for a tree of count nodes (a power of two, at least twice
// count, as an index keeps it), the table of the loaded tree made into *slots (false when
// memory fails), and the table dropped.
inline size_t cvt_short_table_size(uint32_t count) {
    size_t size = 64;
    while (size < static_cast<size_t>(count) * 2) size *= 2;
    return size;
}
bool cvt_short_table_make(std::vector<cvt_short_slot>* slots);
void cvt_short_table_free();
// The node's numeric path from the root into id; false (id empty) when it is deeper than
// an identifier holds, which only an index can make: the index is doubted then.
bool cvt_node_path(uint32_t node, objid* id);
// Frees the tree and its indexes.
void cvt_tree_free();

// Names compare equal ignoring the case of ASCII letters only; text has length len.
bool cvt_same_name(const char* name, size_t name_len, const char* text, size_t len);
// ASCII letters to lower case, nothing else: a table, as names are folded byte by byte in
// every comparison and hash.
struct cvt_fold_table {
    char of[256];
    constexpr cvt_fold_table() : of() {
        for (int c = 0; c < 256; ++c) {
            of[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
};
inline constexpr cvt_fold_table cvt_folds;
inline char cvt_fold(char c) {
    return cvt_folds.of[static_cast<unsigned char>(c)];
}

// One underscore-separated part of a name: *rest moves past the part and its underscore.
struct cvt_part {
    const char* text;
    size_t len;
    bool ended_by_underscore;
};
// False when nothing is left at *rest.
bool cvt_take_part(const char** rest, cvt_part* part);

// The two forward forms, on a zero-terminated text.
// full points past the leading underscore.
int16_t cvt_full_to_num(const char* full, objid* id);
int16_t cvt_short_to_num(const char* text, objid* id);
// Runs of digits ended by a point or the end of the len characters at part, appended
// to id; an empty run gives 0. -66 at another character, -61 past the bounds.
int16_t cvt_numeric_part(const char* part, size_t len, objid* id);
// Loads on the first conversion; returns the load's code when it failed.
int16_t cvt_ensure_loaded();
