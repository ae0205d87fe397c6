// Variable-name converter: symbolic names <-> object identifiers, from "snmp.var".
#pragma once
#include <cstddef>
#include "snmp/snmp.h"

// Loads the definitions file once; returns 0 or an error code.
int16_t init_cvt();
// Full (leading '_') or short name to object identifier; returns 0 or an error code.
int16_t cvt_sym_to_num(const octet_string* name, objid* id);
// Object identifier to full symbolic name, newly allocated into name; returns 0 or an error code.
int16_t cvt_num_to_sym(const objid* id, octet_string* name);
// The same name in the converter's own buffer, len characters and a zero byte, valid until
// the next conversion: a walk prints thousands of names and keeps none.
int16_t cvt_num_to_sym_view(const objid* id, const char** text, size_t* len);
// Short-name lookup: the first node of the file named as text up to its first underscore;
// true when found.
bool quick_lookup(const char* text, objid* id);

// A variable as users type it on a command line, to object identifier:
//   _mgmt_mib_system_sysDescr_0   the path below the internet node (a leading '_')
//   1.3.6.1.2.1.1.1.0, .1.3.6...  a dotted numeric identifier (a leading digit or point)
//   sysDescr_0                    a short name (a leading letter)
//   sysDescr.0, ifDescr.2         Net-SNMP's index form: a point after the name begins
//                                 the numeric tail
// A text that begins otherwise is read the way the caller read it before these forms
// existed: as a path below the internet node with other_is_path, else as a short name.
// Returns 0 or an error code, as cvt_sym_to_num.
int16_t cvt_typed_to_num(const char* typed, bool other_is_path, objid* id);
// True when cvt_typed_to_num reads typed as a path below the internet node.
bool cvt_typed_is_path(const char* typed, bool other_is_path);

// A name of the loaded tree: len characters at text (not zero-terminated), kept for the run.
struct cvt_name {
    const char* text;
    size_t len;
};

// For completing names as they are typed: the names of the children of the node that
// the full name path reaches (a leading '_', then node names between single underscores,
// matched as the conversion matches them; "_" alone is the root). Up to max of them go
// into names, in number order. Loads the definitions file when that has not been done.
// Returns the number of children, or an error code: the file could not be loaded, or a
// part names no node.
int32_t cvt_child_names(const char* path, cvt_name* names, int32_t max);
// The short names that begin with stem (ASCII letters in either case), each spelling once,
// in file order: up to max of them go into names. Returns how many there are, or an error
// code when the file could not be loaded.
int32_t cvt_short_names(const char* stem, cvt_name* names, int32_t max);

// Parses the definitions file at path (whatever index lies beside it) and writes its index
// beside it, as path.idx: the tree and its names, which later loads of the same file (the
// same size and modification time, to the nanosecond) take as they stand instead of
// parsing the file. Returns 0, the load's error code (a file that does not load whole gets
// no index), or -2 when the index cannot be written.
int16_t cvt_write_index(const char* path);

// Makes later loads read what they take whole into memory at once: the index that
// describes the definitions file, else the file, parsed. For a program that runs long,
// which keeps every name whatever happens to either file later (an index read a page at a
// time keeps only the names read before).
void cvt_read_into_memory(bool on);

// Text handed out by cvt_num_to_sym is allocated with malloc; its owner frees it with free().

// Longest node name in the definitions file (SMI's own limit).
inline constexpr int CVT_NAME_MAX = 64;
// Nodes the file may define.
inline constexpr int32_t CVT_NODES_MAX = 1000000;
// Pairs on one line of the file, and so the depth of any node and its path.
inline constexpr int CVT_DEPTH_MAX = OBJID_MAX;

// Set when loading begins (whatever its outcome): the file is read once per run.
extern bool cvt_loaded;
// Set by a forward conversion of a full name, cleared by one of a short name.
// The reverse conversion composes the full name either way.
extern bool cvt_full_form;

// Test hooks, never called by the programs themselves.
// Makes the next load look for the definitions file at first, then at second
// (either may be null: that place is skipped) instead of the usual two places.
// The texts are copied.
void cvt_use_paths(const char* first, const char* second);
// Unloads, then loads these bytes (copied) as the definitions file; returns what
// init_cvt would.
int16_t cvt_load_text(const char* bytes, size_t len);
// Unloads, then loads the tree from these index bytes (copied) as if they lay beside a
// definitions file of these text bytes (copied) of the size and time that the index
// records; an index that is not taken, or is doubted later, gives the text parsed.
// Returns 1 when the index was taken, else what init_cvt returns for the text.
int16_t cvt_load_index_bytes(const char* text, size_t text_len, const char* index,
                             size_t index_len);
// Frees the tree, clears both flags and restores the usual places, so that the next
// conversion loads again as at program start.
void cvt_unload();
// The nodes loaded so far, numbered 0 up in the order of creation (the file's order).
int32_t cvt_node_count();
// Node i's name and full numeric path; false when there is no node i.
bool cvt_node_entry(int32_t i, cvt_name* name, objid* path);
