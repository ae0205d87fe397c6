// Variable-name converter: symbolic names <-> object identifiers, from "snmp.var".
#pragma once
#include "snmp/snmp.h"

// Loads the definitions file once; returns 0 or an error code.
int16_t init_cvt();
// Full (leading '_') or short name to object identifier; returns 0 or an error code.
int16_t cvt_sym_to_num(const octet_string* name, objid* id);
// Object identifier to full symbolic name, newly allocated into name; returns 0 or an error code.
int16_t cvt_num_to_sym(const objid* id, octet_string* name);
// Short-name lookup in shortList; true when found.
bool quick_lookup(const char* text, objid* id);
// For completing names as they are typed: the names of the children of the node that
// the full name path reaches (a leading '_', then node names between single underscores,
// matched as the conversion matches them; "_" alone is the root). Up to max of them go
// into names, in number order, as the tree's own texts (kept for the run). Loads the
// definitions file when that has not been done. Returns the number of children, or an
// error code: the file could not be loaded, or a part names no node.
int16_t cvt_child_names(const char* path, const char** names, int max);

// Text handed out by cvt_num_to_sym is allocated with malloc; its owner frees it with free().

// Children of a node: one link for each number 1 to 32.
inline constexpr int CVT_CHILDREN = 32;
// Longest node name in the definitions file.
inline constexpr int CVT_NAME_MAX = 31;
// Nodes the file may define, that is entries of shortList.
inline constexpr int CVT_NODES_MAX = 256;
// Pairs on one line of the file, and so the depth of any node and its path.
inline constexpr int CVT_DEPTH_MAX = 24;

// One node of the variable tree; the root has no name.
struct var_node {
    char* name;                     // own copy, 1 to 31 characters; null for the root
    var_node* child[CVT_CHILDREN];  // child[n - 1] has number n; null when absent
};

// One named node with its full numeric path from the root.
struct shortlist_entry {
    char* name;     // a second copy of the node's name
    int16_t count;  // sub-identifiers in path
    uint32_t path[CVT_DEPTH_MAX];
};

// Every node the file defined, in the order of creation; shortlist_count are filled.
extern shortlist_entry shortList[CVT_NODES_MAX];
extern int16_t shortlist_count;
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
// Frees the tree and shortList, clears both flags and restores the usual places, so that
// the next conversion loads again as at program start.
void cvt_unload();
