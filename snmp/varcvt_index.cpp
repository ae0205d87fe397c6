// The index beside a definitions file: the tree as the loader built it and its table of
// short names, so that a run maps it instead of parsing the whole text. It is outside
// input like the text: the header is checked at once, each node before its first use (a
// one-shot run reads a few dozen of thousands), and any doubt means the text is parsed
// (cvt_checked).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/regular_file.h"
#include "snmp/snmperr.h"
#include "snmp/varcvt_index_internal.h"
#include "snmp/varcvt_internal.h"

using namespace cvt_index_format;

namespace {

// Links only point forward (children and later siblings are made after a node) and
// parents back, so the tree has no cycles; names lie inside the text.
bool node_ok(const cvt_node& nd, uint32_t n, uint32_t count, uint64_t text_size) {
    auto forward = [&](uint32_t link) { return link == 0 || (link > n && link < count); };
    if (!forward(nd.first_child) || !forward(nd.last_child) || !forward(nd.next_sibling)) {
        return false;
    }
    if (nd.children >= count) return false;
    if (n == 0) return nd.name_len == 0;
    return nd.parent < n && nd.name_len >= 1 && nd.name_len <= CVT_NAME_MAX &&
           static_cast<uint64_t>(nd.name_off) + nd.name_len <= text_size;
}

// The size of the text the index describes, for the node checks.
uint64_t checked_text_size = 0;

// What a node that fails its check reads as.
const cvt_node no_node{};

}  // namespace

const cvt_node& cvt_index_check(uint32_t n) {
    if (n >= cvt_data.count || !node_ok(cvt_data.nodes[n], n, cvt_data.count, checked_text_size)) {
        cvt_data.doubted = true;
        return no_node;
    }
    cvt_data.checked[n / 64] |= uint64_t{1} << (n % 64);
    return cvt_data.nodes[n];
}

bool cvt_index_check_all() {
    for (uint32_t n = 0; cvt_data.checked && n < cvt_data.count; ++n) cvt_index_check(n);
    return !cvt_data.doubted;
}

bool cvt_index_load(const char* path, uint64_t text_size, int64_t text_mtime) {
    // Only a regular file: a FIFO or a device in its place must not keep the load waiting.
    struct stat st;
    int fd = platform::open_regular(path, O_RDONLY, 0, &st);
    if (fd < 0) return false;
    void* at = MAP_FAILED;
    size_t size = 0;
    if (static_cast<uint64_t>(st.st_size) >= sizeof(index_header)) {
        size = static_cast<size_t>(st.st_size);
        at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        // A run reads a few scattered pages: mapping the pages around each costs more
        // than it saves.
        if (at != MAP_FAILED) madvise(at, size, MADV_RANDOM);
    }
    close(fd);
    if (at == MAP_FAILED) return false;
    index_header head;
    std::memcpy(&head, at, sizeof head);
    const cvt_node* nodes =
        reinterpret_cast<const cvt_node*>(static_cast<const char*>(at) + sizeof head);
    bool ok = std::memcmp(head.magic, MAGIC, sizeof MAGIC) == 0 &&
              head.node_size == sizeof(cvt_node) && head.text_size == text_size &&
              head.text_mtime == text_mtime && head.count >= 1 &&
              head.count <= static_cast<uint32_t>(CVT_NODES_MAX) + 1;
    size_t nodes_end = sizeof head + static_cast<size_t>(head.count) * sizeof(cvt_node);
    size_t short_size = ok ? cvt_short_table_size(head.count) : 0;
    // The short-name table follows the nodes; an index of earlier versions has none.
    bool has_short = ok && size == nodes_end + short_size * sizeof(cvt_short_slot);
    ok = ok && (size == nodes_end || has_short);
    ok = ok && node_ok(nodes[0], 0, head.count, text_size);
    uint64_t* checked = ok ? static_cast<uint64_t*>(std::calloc(head.count / 64 + 1, 8)) : nullptr;
    if (!checked) {
        munmap(at, size);
        return false;
    }
    checked[0] = 1;  // the root
    cvt_data.checked = checked;
    cvt_data.doubted = false;
    checked_text_size = text_size;
    cvt_data.nodes = const_cast<cvt_node*>(nodes);  // never written: loading is over
    cvt_data.count = head.count;
    cvt_data.capacity = head.count;
    cvt_data.table_bytes = size;
    cvt_data.table_allocated = false;
    // The table's mapping starts at the header: cvt_tree_free unmaps from there.
    cvt_data.table_base = at;
    if (has_short) {
        cvt_data.short_slots =
            reinterpret_cast<const cvt_short_slot*>(static_cast<const char*>(at) + nodes_end);
        cvt_data.short_size = short_size;
    }
    return true;
}
