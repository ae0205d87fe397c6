// Writing the index beside a definitions file (mib2var -i, the installation): the tree as
// the loader builds it from the text (always parsed, whatever index lies beside it), with
// the file's size and time, each node's mark of a name that no sibling shares, the names,
// and the table of short names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/util/regular_file.h"
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"
#include "snmp/names/varcvt_index_internal.h"
#include "snmp/names/varcvt_node.h"

using namespace cvt_index_format;

namespace {

// Name order ignoring ASCII case.
bool folded_less(const cvt_node& a, const cvt_node& b) {
    const char* x = cvt_text_of(a);
    const char* y = cvt_text_of(b);
    for (size_t i = 0; i < a.name_len && i < b.name_len; ++i) {
        char p = cvt_fold(x[i]);
        char q = cvt_fold(y[i]);
        if (p != q) return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    }
    return a.name_len < b.name_len;
}

bool same_folded(const cvt_node& a, const cvt_node& b) {
    return cvt_same_name(cvt_text_of(a), a.name_len, cvt_text_of(b), b.name_len);
}

// The loaded nodes, each marked CVT_UNIQUE_NAME when none of its siblings has its name:
// each node's children sorted by name once, so that equal names stand side by side.
std::vector<cvt_node> nodes_with_flags() {
    std::vector<cvt_node> nodes(cvt_data.count);
    for (uint32_t n = 0; n < cvt_data.count; ++n) {
        nodes[n] = cvt_node_at(n);
        nodes[n].flags = 0;
    }
    std::vector<uint32_t> kids;
    for (uint32_t p = 0; p < cvt_data.count; ++p) {
        kids.clear();
        for (uint32_t c = nodes[p].first_child; c != 0; c = nodes[c].next_sibling) kids.push_back(c);
        std::sort(kids.begin(), kids.end(),
                  [&](uint32_t a, uint32_t b) { return folded_less(nodes[a], nodes[b]); });
        for (size_t i = 0; i < kids.size(); ++i) {
            bool shared = (i > 0 && same_folded(nodes[kids[i - 1]], nodes[kids[i]])) ||
                          (i + 1 < kids.size() && same_folded(nodes[kids[i + 1]], nodes[kids[i]]));
            if (!shared) nodes[kids[i]].flags = CVT_UNIQUE_NAME;
        }
    }
    return nodes;
}

// The names one after another; each node's name_off moved to its name there.
std::string names_section(std::vector<cvt_node>* nodes) {
    std::string names;
    for (cvt_node& nd : *nodes) {
        const char* text = cvt_text_of(nd);
        nd.name_off = static_cast<uint32_t>(names.size());
        names.append(text, nd.name_len);
    }
    return names;
}

// The text of the file at path, parsed as it is; its status into *st.
int16_t parse_file(const char* path, struct stat* st) {
    int fd = platform::open_regular(path, O_RDONLY, 0, st);
    if (fd < 0) return CVT_ERR_NO_FILE;
    char* bytes = nullptr;
    bool read = cvt_read_whole(fd, static_cast<size_t>(st->st_size), &bytes);
    close(fd);
    if (!read) return CVT_ERR_NO_FILE;
    int16_t rc = cvt_load_text(bytes, static_cast<size_t>(st->st_size));
    cvt_release_whole(bytes, static_cast<size_t>(st->st_size));
    return rc;
}

bool write_all(FILE* out, const void* data, size_t size) {
    return size == 0 || std::fwrite(data, 1, size, out) == size;
}

}  // namespace

int16_t cvt_write_index(const char* path) {
    if (!path) return CVT_ERR_NO_FILE;
    if (!host_order_fits()) return ERR_UNSPECIFIED;
    struct stat st;
    int16_t rc = parse_file(path, &st);
    if (rc < 0) return rc;
    std::vector<cvt_node> nodes = nodes_with_flags();
    std::vector<cvt_short_slot> short_slots;
    if (!cvt_short_table_make(&short_slots)) return ERR_MEMORY;
    std::string names = names_section(&nodes);
    const size_t nodes_size = nodes.size() * sizeof(cvt_node);
    const size_t short_size = short_slots.size() * sizeof(cvt_short_slot);
    index_header head{};
    std::memcpy(head.magic, MAGIC, sizeof MAGIC);
    head.version = VERSION;
    head.order = ORDER_MARK;
    head.sections = 3;
    head.count = cvt_data.count;
    head.text_size = static_cast<uint64_t>(st.st_size);
    head.text_mtime = cvt_mtime_of(st).sec;
    head.text_mtime_ns = cvt_mtime_of(st).ns;
    const section_entry table[3] = {
        {SECTION_NODES, 0, NODES_AT, nodes_size},
        {SECTION_SHORT, 0, NODES_AT + nodes_size, short_size},
        {SECTION_NAMES, 0, NODES_AT + nodes_size + short_size, names.size()},
    };
    // Written whole under another name, then renamed: a reader never sees half an index.
    std::string final_path = index_path(path);
    std::string temporary = final_path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return ERR_UNSPECIFIED;
    bool written = write_all(out, &head, sizeof head) && write_all(out, table, sizeof table) &&
                   write_all(out, nodes.data(), nodes_size) &&
                   write_all(out, short_slots.data(), short_size) &&
                   write_all(out, names.data(), names.size());
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), final_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return ERR_UNSPECIFIED;
    }
    return SNMP_OK;
}
