// Writing the index beside a definitions file (mib2var -i, the installation): the tree
// as the loader built it from the file, with the file's size and time, each node's mark of
// a name that no sibling shares, and the table of short names.
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "snmp/snmperr.h"
#include "snmp/varcvt.h"
#include "snmp/varcvt_index_internal.h"
#include "snmp/varcvt_internal.h"
#include "snmp/varcvt_node.h"

using namespace cvt_index_format;

namespace {

// The loaded nodes, each marked CVT_UNIQUE_NAME when none of its siblings has its name.
std::vector<cvt_node> nodes_with_flags() {
    std::vector<cvt_node> nodes(cvt_data.count);
    for (uint32_t n = 0; n < cvt_data.count; ++n) {
        nodes[n] = cvt_node_at(n);
        nodes[n].flags = 0;
    }
    for (uint32_t n = 1; n < cvt_data.count; ++n) {
        const cvt_node& node = nodes[n];
        bool shared = false;
        for (uint32_t c = nodes[node.parent].first_child; c != 0 && !shared;
             c = nodes[c].next_sibling) {
            shared = c != n && cvt_same_name(cvt_text_of(nodes[c]), nodes[c].name_len,
                                             cvt_text_of(node), node.name_len);
        }
        if (!shared) nodes[n].flags = CVT_UNIQUE_NAME;
    }
    return nodes;
}

}  // namespace

int16_t cvt_write_index(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return CVT_ERR_NO_FILE;
    cvt_unload();
    cvt_use_paths(path, nullptr);
    int16_t rc = init_cvt();
    if (rc < 0) return rc;
    if (!cvt_index_check_all()) {  // an index beside it, and doubted
        rc = cvt_parse_instead();
        if (rc < 0) return rc;
    }
    std::vector<cvt_node> nodes = nodes_with_flags();
    std::vector<cvt_short_slot> short_slots;
    if (!cvt_short_table_make(&short_slots)) return ERR_MEMORY;
    index_header head;
    std::memcpy(head.magic, MAGIC, sizeof MAGIC);
    head.node_size = sizeof(cvt_node);
    head.count = cvt_data.count;
    head.text_size = static_cast<uint64_t>(st.st_size);
    head.text_mtime = cvt_mtime_of(st);
    // Written whole under another name, then renamed: a reader never sees half an index.
    std::string final_path = index_path(path);
    std::string temporary = final_path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return ERR_UNSPECIFIED;
    bool written = std::fwrite(&head, sizeof head, 1, out) == 1 &&
                   std::fwrite(nodes.data(), sizeof(cvt_node), nodes.size(), out) == nodes.size() &&
                   std::fwrite(short_slots.data(), sizeof(cvt_short_slot), short_slots.size(),
                               out) == short_slots.size();
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), final_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return ERR_UNSPECIFIED;
    }
    return SNMP_OK;
}
