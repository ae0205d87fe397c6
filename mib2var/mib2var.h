// mib2var: definition lines of the converter's file format from SMI modules (libsmi).
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mib2var {

using oid_path = std::vector<uint32_t>;
// Nodes by numeric path (so parents sort before their children), with their names.
using node_names = std::map<oid_path, std::string>;

// Loads each module (a name looked up on the search path, or a file) with libsmi, which
// reports what it finds wrong on standard error. search is put before libsmi's own path
// (SMIPATH) when not empty. The names of the modules that loaded go into loaded; returns
// false when any module did not load.
bool load_modules(const std::string& search, const std::vector<std::string>& modules,
                  std::vector<std::string>* loaded);
// The folders modules are looked for in: search (split by ':'), the folder of each module
// given as a file, then smipath (libsmi's own path).
std::vector<std::string> search_folders(const std::string& search, const std::string& smipath,
                                        const std::vector<std::string>& modules);
// Whether every module the module imports, and all they import, is found in folders;
// each one that is not is named on err, with the folders.
bool imports_found(const std::string& module, const std::vector<std::string>& folders, FILE* err);

// Every node with an object identifier that the loaded modules define, and the nodes
// above them, named as the modules name them. Left out of out, and reported on err: the
// descendants of a node above with no name, and a node whose descriptor is longer than
// the programs take (CVT_NAME_MAX characters), with the nodes below it (counted in
// *too_long). Returns the number of nodes left out.
int collect_nodes(const std::vector<std::string>& modules, node_names* out, int* too_long,
                  FILE* err);
void unload_modules();

// Writes the companion file of the loaded modules to out (see snmp.var.info(5)): for each
// node its module, name, kind and what its syntax says; false when out failed.
bool write_companion(const std::vector<std::string>& modules, FILE* out);

// The definitions file at path: its bytes into text and its nodes into nodes, loaded by
// the converter itself (so the file's own rules decide). False, with the reason on err,
// when it does not load.
bool read_definitions(const std::string& path, std::string* text, node_names* nodes, FILE* err);

// Writes the index path.idx of the definitions file at path; false, with the reason on
// err, when the file does not load whole or the index cannot be written.
bool write_index(const std::string& path, FILE* err);

// One definition line: the pairs of name and number from the root down to path.
std::string definition_line(const oid_path& path, const node_names& known, const node_names& mib);

}  // namespace mib2var
