// An existing definitions file, read by the converter; and definition lines.
#include <fstream>
#include <sstream>
#include "mib2var/mib2var.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

namespace mib2var {

bool read_definitions(const std::string& path, std::string* text, node_names* nodes, FILE* err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(err, "mib2var: %s: cannot read\n", path.c_str());
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *text = bytes.str();
    int16_t rc = cvt_load_text(text->data(), text->size());
    if (rc < 0) {
        std::fprintf(err, "mib2var: %s: ", path.c_str());
        print_snmp_error(rc, err);
        return false;
    }
    // The nodes come from what cvt_load_text has just loaded, so this loop must follow a
    // successful load; emplace keeps the first name when two entries share a path.
    for (int32_t i = 0; i < cvt_node_count(); ++i) {
        cvt_name name;
        objid id;
        cvt_node_entry(i, &name, &id);
        nodes->emplace(oid_path(id.subid, id.subid + id.count), std::string(name.text, name.len));
    }
    return true;
}

bool write_index(const std::string& path, FILE* err) {
    int16_t rc = cvt_write_index(path.c_str());
    if (rc < 0) {
        std::fprintf(err, "mib2var: %s: ", path.c_str());
        print_snmp_error(rc, err);
    }
    return rc >= 0;
}

// Walks the prefixes of path from the root down and appends a name and number for each: {1, 3, 6}
// gives "iso 1 org 3 dod 6" when the maps hold those names.
std::string definition_line(const oid_path& path, const node_names& known, const node_names& mib) {
    std::string line;
    for (size_t len = 1; len <= path.size(); ++len) {
        oid_path up(path.begin(), path.begin() + static_cast<long>(len));
        // A node the file already names keeps the file's name.
        auto at = known.find(up);
        // at() throws when neither map has the prefix; collect_nodes prevents that by adding a
        // node only together with all the nodes above it.
        const std::string& name = at != known.end() ? at->second : mib.at(up);
        if (len > 1) line += ' ';
        line += name + ' ' + std::to_string(path[len - 1]);
    }
    return line;
}

}  // namespace mib2var
