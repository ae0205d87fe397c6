// The nodes of SMI modules, through libsmi.
// The C header names a parameter "class".
#define class smi_class
#include <smi.h>
#undef class
#include <cstdlib>
#include <cstring>
#include <set>
#include "mib2var/mib2var.h"
#include "snmp/names/varcvt.h"

namespace mib2var {
namespace {

// libsmi's messages as it gives them; warnings and notes about style are left out.
constexpr int REPORTED_SEVERITY = 2;

// Messages of this severity or worse (syntax errors) mean that a module did not parse.
constexpr int PARSE_FAILURE = 1;
int failures = 0;  // such messages so far

void report(char* path, int line, int severity, char* msg, char* /*tag*/) {
    if (severity <= PARSE_FAILURE) ++failures;
    if (severity > REPORTED_SEVERITY) return;
    std::fprintf(stderr, "%s:%d: %s\n", path ? path : "mib2var", line, msg ? msg : "");
}

// The node whose object identifier is exactly path, if any loaded module names it.
const SmiNode* node_at(const oid_path& path) {
    std::vector<SmiSubid> oid(path.begin(), path.end());
    SmiNode* node = smiGetNodeByOID(static_cast<unsigned int>(oid.size()), oid.data());
    if (!node || node->oidlen != oid.size() || !node->name) return nullptr;
    return node;
}

}  // namespace

bool load_modules(const std::string& search, const std::vector<std::string>& modules,
                  std::vector<std::string>* loaded) {
    smiInit("mib2var");
    smiSetFlags(smiGetFlags() | SMI_FLAG_ERRORS | SMI_FLAG_NODESCR);
    smiSetErrorLevel(REPORTED_SEVERITY);
    smiSetErrorHandler(report);
    char* own = smiGetPath();
    std::string smipath = own ? own : "";
    std::free(own);
    std::vector<std::string> folders = search_folders(search, smipath, modules);
    std::string path;
    for (const std::string& f : folders) path += (path.empty() ? "" : ":") + f;
    if (!folders.empty()) smiSetPath(path.c_str());
    bool all = true;
    for (const std::string& module : modules) {
        // What libsmi cannot read whole is not given to it.
        if (!imports_found(module, folders, stderr)) {
            all = false;
            continue;
        }
        int before = failures;
        char* name = smiLoadModule(module.c_str());
        if (name && failures > before) {
            // libsmi keeps what it read of a module that does not parse; what it kept is
            // not safe to walk.
            std::fprintf(stderr, "mib2var: %s: module does not parse\n", module.c_str());
            all = false;
        } else if (!name) {
            std::fprintf(stderr, "mib2var: %s: module not loaded\n", module.c_str());
            all = false;
        } else {
            loaded->push_back(name);
        }
    }
    return all;
}

int collect_nodes(const std::vector<std::string>& modules, node_names* out, int* too_long,
                  FILE* err) {
    int left_out = 0;
    // Each descriptor too long for the programs is named once, however many nodes lie below.
    std::set<std::string> long_names;
    for (const std::string& text : modules) {
        SmiModule* module = smiGetModule(text.c_str());
        if (!module) continue;
        for (SmiNode* node = smiGetFirstNode(module, SMI_NODEKIND_ANY); node;
             node = smiGetNextNode(node, SMI_NODEKIND_ANY)) {
            if (node->oidlen == 0 || !node->name) continue;
            // An identifier below an object (sysUpTimeInstance, sysUpTime 0) names an
            // instance, not a node of the tree: instances stay numbers.
            SmiNode* up = smiGetParentNode(node);
            if (up && (up->nodekind & (SMI_NODEKIND_SCALAR | SMI_NODEKIND_COLUMN))) continue;
            oid_path path(node->oid, node->oid + node->oidlen);
            node_names found;
            bool named = true;
            const char* too_long_name = nullptr;
            for (size_t len = 1; len <= path.size() && named && !too_long_name; ++len) {
                oid_path prefix(path.begin(), path.begin() + static_cast<long>(len));
                const SmiNode* at = node_at(prefix);
                named = at != nullptr;
                if (!named) break;
                // The programs stop at a name longer than they hold: the node, and all
                // below it, stay out of the file.
                if (std::strlen(at->name) > static_cast<size_t>(CVT_NAME_MAX)) {
                    too_long_name = at->name;
                }
                found.emplace(prefix, at->name);
            }
            if (too_long_name) {
                if (long_names.insert(too_long_name).second) {
                    std::fprintf(err,
                                 "mib2var: %s: %s: descriptor longer than %d characters: "
                                 "left out\n",
                                 module->name, too_long_name, CVT_NAME_MAX);
                }
                ++*too_long;
                ++left_out;
                continue;
            }
            if (!named) {
                std::fprintf(err, "mib2var: %s: a node above %s has no name: left out\n",
                             module->name, node->name);
                ++left_out;
                continue;
            }
            out->insert(found.begin(), found.end());
        }
    }
    return left_out;
}

void unload_modules() {
    smiExit();
}

}  // namespace mib2var
