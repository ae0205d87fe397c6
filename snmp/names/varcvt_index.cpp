// The index beside a definitions file: the tree as the loader built it, its names and its
// table of short names, so that a run reads it instead of parsing the whole text. It is
// read into memory a page at a time with pread(2) as conversions reach its bytes (a
// one-shot run reads a few pages of it), never mapped: an edit of the file during a run
// reaches nothing already read, and one found when a page is read doubts the index. It is
// outside input like the text: the header and the section table are checked at once, each
// node before its first use, and any doubt means the text is parsed (cvt_checked).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "platform/util/regular_file.h"
#include "snmp/names/varcvt_index_internal.h"

using namespace cvt_index_format;

namespace {

// The index file while its pages are read as they are needed; fd -1 when all of it is in
// memory (an index given as bytes).
struct paged_file {
    int fd = -1;
    size_t size = 0;
    struct stat at_load {};
    std::vector<uint64_t> loaded;  // a bit per page read
    bool changed = false;          // a page could not be read as the file was at the load
};
paged_file paged;
constexpr size_t PAGE = 4096;

// The file is still the one loaded: a rewrite changes its time, a cut its size, a
// replacement its inode.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool read_page(size_t p) {
    char* bytes = static_cast<char*>(cvt_data.index_bytes);
    size_t at = p * PAGE;
    size_t want = std::min(PAGE, paged.size - at);
    ssize_t got;
    do {
        got = pread(paged.fd, bytes + at, want, static_cast<off_t>(at));
    } while (got < 0 && errno == EINTR);
    struct stat now;
    return got == static_cast<ssize_t>(want) && fstat(paged.fd, &now) == 0 &&
           same_file(now, paged.at_load);
}

// Where the nodes and the names section lie, for the node checks.
size_t checked_nodes_at = 0;
size_t checked_names_at = 0;
const char* checked_names = nullptr;
uint64_t checked_names_size = 0;

// What the parser would take as a name: no white space, zero byte or Ctrl-Z in it.
bool name_ok(const char* name, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r') || c == 0 || c == 0x1A) return false;
    }
    return true;
}

// Links only point forward (children and later siblings are made after a node) and
// parents back, so the tree has no cycles; names lie inside the names section and are
// names the text could hold.
bool node_ok(const cvt_node& nd, uint32_t n, uint32_t count) {
    auto forward = [&](uint32_t link) { return link == 0 || (link > n && link < count); };
    if (!forward(nd.first_child) || !forward(nd.last_child) || !forward(nd.next_sibling)) {
        return false;
    }
    if (nd.children >= count) return false;
    if (n == 0) return nd.name_len == 0;
    return nd.parent < n && nd.name_len >= 1 && nd.name_len <= CVT_NAME_MAX &&
           static_cast<uint64_t>(nd.name_off) + nd.name_len <= checked_names_size &&
           cvt_index_ready(checked_names_at + nd.name_off, nd.name_len) &&
           name_ok(checked_names + nd.name_off, nd.name_len);
}

// What a node that fails its check reads as.
const cvt_node no_node{};

// The sections that the header's table gives, each checked to lie inside the file.
struct sections {
    const section_entry* nodes = nullptr;
    const section_entry* names = nullptr;
    const section_entry* short_table = nullptr;
};

bool inside(const section_entry& s, size_t file_size, size_t align) {
    return s.offset <= file_size && s.size <= file_size - s.offset && s.offset % align == 0;
}

bool find_sections(const char* bytes, size_t size, const index_header& head, sections* out) {
    if (head.sections > SECTIONS_MAX) return false;
    size_t table_end = sizeof head + head.sections * sizeof(section_entry);
    if (table_end > size || !cvt_index_ready(0, table_end)) return false;
    const section_entry* table = reinterpret_cast<const section_entry*>(bytes + sizeof head);
    for (uint32_t i = 0; i < head.sections; ++i) {
        const section_entry& s = table[i];
        const section_entry** slot = s.kind == SECTION_NODES   ? &out->nodes
                                     : s.kind == SECTION_NAMES ? &out->names
                                     : s.kind == SECTION_SHORT ? &out->short_table
                                                               : nullptr;
        if (!slot) continue;  // a kind this version does not know
        size_t align = s.kind == SECTION_NAMES ? 1 : alignof(cvt_node);
        if (*slot || !inside(s, size, align) || s.offset < table_end) return false;
        *slot = &s;
    }
    return out->nodes && out->names &&
           out->nodes->size == static_cast<uint64_t>(head.count) * sizeof(cvt_node) &&
           out->names->size <= UINT32_MAX &&
           (!out->short_table || out->short_table->size == cvt_short_table_size(head.count) *
                                                               sizeof(cvt_short_slot));
}

bool header_ok(const index_header& head, uint64_t text_size, cvt_file_time text_mtime) {
    return std::memcmp(head.magic, MAGIC, sizeof MAGIC) == 0 && head.version == VERSION &&
           head.order == ORDER_MARK && head.text_size == text_size &&
           head.text_mtime == text_mtime.sec && head.text_mtime_ns == text_mtime.ns &&
           head.count >= 1 && head.count <= static_cast<uint32_t>(CVT_NODES_MAX) + 1;
}

}  // namespace

bool cvt_index_ready(size_t off, size_t len) {
    if (paged.fd < 0 || len == 0) return true;
    for (size_t p = off / PAGE; p <= (off + len - 1) / PAGE; ++p) {
        if ((paged.loaded[p / 64] >> (p % 64)) & 1) continue;
        if (!read_page(p)) {
            paged.changed = true;
            cvt_data.doubted = true;
            return false;
        }
        paged.loaded[p / 64] |= uint64_t{1} << (p % 64);
    }
    return true;
}

bool cvt_index_slot_ready(const cvt_short_slot* slots, size_t i) {
    // Only a slot inside the index waits for its page: a table built in memory is whole.
    auto base = reinterpret_cast<uintptr_t>(cvt_data.index_bytes);
    auto at = reinterpret_cast<uintptr_t>(slots + i);
    if (paged.fd < 0 || base == 0 || at < base || at - base >= cvt_data.index_size) return true;
    return cvt_index_ready(at - base, sizeof *slots);
}

bool cvt_index_changed() {
    return paged.changed;
}

void cvt_index_close() {
    if (paged.fd >= 0) close(paged.fd);
    paged = paged_file{};
}

const cvt_node& cvt_index_check(uint32_t n) {
    if (n >= cvt_data.count ||
        !cvt_index_ready(checked_nodes_at + static_cast<size_t>(n) * sizeof(cvt_node),
                         sizeof(cvt_node)) ||
        !node_ok(cvt_data.nodes[n], n, cvt_data.count)) {
        cvt_data.doubted = true;
        return no_node;
    }
    cvt_data.checked[n / 64] |= uint64_t{1} << (n % 64);
    return cvt_data.nodes[n];
}

bool cvt_index_load(const char* path, uint64_t text_size, cvt_file_time text_mtime, bool whole) {
    if (!host_order_fits()) return false;
    // Only a regular file: a FIFO or a device in its place must not keep the load waiting.
    struct stat st;
    int fd = platform::open_regular(path, O_RDONLY, 0, &st);
    if (fd < 0) return false;
    size_t size = static_cast<size_t>(st.st_size);
    if (whole) {
        // All of it in memory: nothing is read later, so the file is not kept open.
        char* all = nullptr;
        bool read = size >= sizeof(index_header) && cvt_read_whole(fd, size, &all);
        close(fd);
        return read && cvt_index_take(all, size, text_size, text_mtime);
    }
    char* bytes = size >= sizeof(index_header) ? cvt_alloc_whole(size, false) : nullptr;
    if (!bytes) {
        close(fd);
        return false;
    }
    // Kept open: the pages are read as conversions need them.
    paged.fd = fd;
    paged.size = size;
    paged.at_load = st;
    paged.loaded.assign((size + PAGE - 1) / PAGE / 64 + 1, 0);
    cvt_data.index_bytes = bytes;
    cvt_data.index_size = size;
    if (!cvt_index_take(bytes, size, text_size, text_mtime)) {
        cvt_index_close();
        return false;
    }
    return true;
}

bool cvt_index_take(char* bytes, size_t size, uint64_t text_size, cvt_file_time text_mtime) {
    // The bytes are where cvt_index_ready puts the pages it reads.
    cvt_data.index_bytes = bytes;
    cvt_data.index_size = size;
    if (!host_order_fits() || size < sizeof(index_header) || !cvt_index_ready(0, sizeof(index_header))) {
        cvt_data.index_bytes = nullptr;
        cvt_data.index_size = 0;
        cvt_data.doubted = false;  // nothing was taken
        cvt_release_whole(bytes, size);
        return false;
    }
    index_header head;
    std::memcpy(&head, bytes, sizeof head);
    sections found;
    bool ok = header_ok(head, text_size, text_mtime) && find_sections(bytes, size, head, &found);
    if (ok) {
        checked_nodes_at = static_cast<size_t>(found.nodes->offset);
        checked_names_at = static_cast<size_t>(found.names->offset);
        checked_names = bytes + found.names->offset;
        checked_names_size = found.names->size;
    }
    const cvt_node* nodes = ok ? reinterpret_cast<const cvt_node*>(bytes + found.nodes->offset)
                               : nullptr;
    ok = ok && cvt_index_ready(checked_nodes_at, sizeof(cvt_node)) &&
         node_ok(nodes[0], 0, head.count);
    uint64_t* checked = ok ? static_cast<uint64_t*>(std::calloc(head.count / 64 + 1, 8)) : nullptr;
    if (!checked) {
        cvt_data.index_bytes = nullptr;
        cvt_data.index_size = 0;
        cvt_data.doubted = false;  // nothing was taken
        cvt_release_whole(bytes, size);
        return false;
    }
    checked[0] = 1;  // the root
    cvt_data.checked = checked;
    cvt_data.doubted = false;
    cvt_data.nodes = const_cast<cvt_node*>(nodes);  // never written: loading is over
    cvt_data.count = head.count;
    cvt_data.capacity = head.count;
    cvt_data.table_bytes = 0;
    cvt_data.table_allocated = false;
    cvt_data.table_base = nullptr;
    cvt_data.text = bytes + found.names->offset;
    cvt_data.text_len = static_cast<size_t>(found.names->size);
    cvt_data.text_owned = false;
    if (found.short_table) {
        cvt_data.short_slots =
            reinterpret_cast<const cvt_short_slot*>(bytes + found.short_table->offset);
        cvt_data.short_size = cvt_short_table_size(head.count);
    }
    return true;
}
