// Reading the companion file: its lines, each read into a node when a lookup first meets
// it, every field bounds-checked.
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include "snmp/display/info.h"

namespace display {
namespace {

constexpr std::string_view MAGIC = "# snmp.var.info 1";
constexpr size_t FIELDS = 11;
constexpr size_t ARCS_MAX = INFO_ARCS_MAX;
constexpr size_t ARC_BLOCK = 1024;  // a page of them; written before they are read

bool kind_named(std::string_view text, node_kind* kind) {
    static constexpr std::string_view names[] = {"scalar", "table", "entry",
                                                 "column", "notification", "other"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (text == names[i]) {
            *kind = static_cast<node_kind>(i);
            return true;
        }
    }
    return false;
}

// Dotted decimal arcs, each below 2^32, at least one, into arcs (room for ARCS_MAX).
bool read_arcs(std::string_view text, uint32_t* arcs, info_node* node) {
    size_t count = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        uint32_t arc = 0;
        auto [next, ec] = std::from_chars(at, end, arc);
        if (ec != std::errc() || next == at || count >= ARCS_MAX) return false;
        arcs[count++] = arc;
        at = next;
        if (at == end) break;
        if (*at != '.' || at + 1 == end) return false;
        ++at;
    }
    node->arc_count = static_cast<uint32_t>(count);
    return count > 0;
}

// Buffers this large come from the kernel with their pages mapped in one call, which costs
// less than a fault per page.
constexpr size_t MAPPED_FROM = 64 * 1024;
// What one read of a file taken piece by piece brings in.
constexpr size_t PIECE = 4096;

}  // namespace

char* info_table::take_buffer(size_t n) {
    if (n < MAPPED_FROM) return static_cast<char*>(std::malloc(n ? n : 1));
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

void info_table::free_buffer(char* buffer, size_t n) {
    if (!buffer) return;
    if (n < MAPPED_FROM) {
        std::free(buffer);
    } else {
        munmap(buffer, n);
    }
}

void info_table::release() {
    free_buffer(data, len);
    if (fd >= 0) close(fd);
    fd = -1;
    piece_read.clear();
    file_changed = false;
    data = nullptr;
    len = 0;
    body = 0;
    nodes_used = 0;
    arc_blocks_used = 0;
    arcs_free = 0;
    by_offset.clear();
    lines_read = 0;
    by_name.clear();
    name_heads.clear();
    names_built = false;
    index_objects.clear();
    entry_index.clear();
    last_entry = nullptr;
    last_index = nullptr;
    for (recent& r : last) r = recent{};
}

info_table::~info_table() {
    release();
}

int32_t info_table::load(const char* bytes, size_t n) {
    char* copy = take_buffer(n);
    if (!copy) {
        release();
        return -1;
    }
    if (n) std::memcpy(copy, bytes, n);
    return adopt(copy, n);
}

int32_t info_table::adopt(char* buffer, size_t n) {
    release();
    data = buffer;
    len = n;
    return check_magic();
}

int32_t info_table::check_magic() {
    body = next_line(0);
    if (std::string_view(data, body).substr(0, MAGIC.size()) != MAGIC || len > UINT32_MAX) {
        release();
        return -1;
    }
    return 0;
}

int32_t info_table::open_paged(int file, const struct stat& st) {
    release();
    auto n = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // A mapping not filled in advance: only the pieces read in take memory.
    char* buffer = nullptr;
    if (n >= MAPPED_FROM) {
        void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        buffer = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    } else {
        buffer = take_buffer(n);
    }
    if (!buffer || n == 0 || n > UINT32_MAX) {
        free_buffer(buffer, n);
        close(file);
        return -1;
    }
    data = buffer;
    len = n;
    fd = file;
    file_size = static_cast<int64_t>(st.st_size);
    file_seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    file_nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    piece_read.assign((n + PIECE - 1) / PIECE, 0);
    return check_magic();
}

void info_table::ensure(size_t from, size_t to) const {
    if (fd < 0) return;
    for (size_t piece = from / PIECE; piece * PIECE < to && piece < piece_read.size(); ++piece) {
        if (piece_read[piece] || file_changed) continue;
        piece_read[piece] = 1;
        struct stat now {};
        if (fstat(fd, &now) != 0 || now.st_size != file_size || now.st_mtim.tv_sec != file_seconds ||
            now.st_mtim.tv_nsec != file_nanoseconds) {
            file_changed = true;
            continue;
        }
        size_t at = piece * PIECE;
        size_t end = std::min(len, at + PIECE);
        while (at < end) {
            ssize_t got = pread(fd, data + at, end - at, static_cast<off_t>(at));
            if (got <= 0) {
                file_changed = true;
                break;
            }
            at += static_cast<size_t>(got);
        }
    }
}

size_t info_table::next_line(size_t offset) const {
    if (fd < 0) {  // bytes given whole: nothing to read in first
        if (offset >= len) return len;
        const void* nl = std::memchr(data + offset, '\n', len - offset);
        return nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) + 1 : len;
    }
    for (size_t from = offset; from < len;) {
        size_t to = fd < 0 ? len : std::min(len, (from / PIECE + 1) * PIECE);
        ensure(from, to);
        const void* nl = std::memchr(data + from, '\n', to - from);
        if (nl) return static_cast<size_t>(static_cast<const char*>(nl) - data) + 1;
        from = to;
    }
    return len;
}

size_t info_table::line_start(size_t byte) const {
    if (fd < 0) {
        if (byte <= body) return body;
        const void* nl = memrchr(data + body, '\n', byte - body);
        return nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) + 1 : body;
    }
    for (size_t to = byte; to > body;) {
        size_t from = fd < 0 ? body : std::max(body, (to - 1) / PIECE * PIECE);
        ensure(from, to);
        const void* nl = memrchr(data + from, '\n', to - from);
        if (nl) return static_cast<size_t>(static_cast<const char*>(nl) - data) + 1;
        to = from;
    }
    return body;
}

info_table::line_slot* info_table::slot_of(uint32_t offset) const {
    // Kept at most half full, so that a free slot always ends the probe.
    if (by_offset.empty()) {
        // In the room a file before this one left, when there is any.
        by_offset.assign(64, line_slot{});
    } else if (2 * (lines_read + 1) > by_offset.size()) {
        std::vector<line_slot> old = std::move(by_offset);
        by_offset.assign(2 * old.size(), line_slot{});
        for (const line_slot& slot : old) {
            if (slot.offset_plus_one != 0) *slot_of(slot.offset_plus_one - 1) = slot;
        }
    }
    size_t mask = by_offset.size() - 1;
    // Spread by a multiplier: lines of one length lie at even steps, which a plain mask
    // would pile into a few slots.
    size_t at = (static_cast<size_t>(offset) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (by_offset[at].offset_plus_one != 0 && by_offset[at].offset_plus_one != offset + 1) {
        at = (at + 1) & mask;
    }
    return &by_offset[at];
}

const info_node* info_table::line_at(size_t offset) const {
    if (offset >= len) return nullptr;
    auto key = static_cast<uint32_t>(offset);
    line_slot* slot = slot_of(key);
    if (slot->offset_plus_one != 0) return slot->node >= 0 ? &node_at(static_cast<size_t>(slot->node)) : nullptr;
    slot->offset_plus_one = key + 1;
    slot->node = -1;
    ++lines_read;
    std::string_view line(data + offset, next_line(offset) - offset);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A node's line begins with its number: any other (a comment's '#' among them) is
    // dropped before its fields are split.
    if (line.empty() || line[0] < '0' || line[0] > '9') return nullptr;
    std::string_view field[FIELDS];
    size_t n = 0;
    const char* at = line.data();
    const char* stop = at + line.size();
    while (n < FIELDS) {
        const auto* tab = static_cast<const char*>(std::memchr(at, '\t', static_cast<size_t>(stop - at)));
        field[n++] = std::string_view(at, static_cast<size_t>((tab ? tab : stop) - at));
        if (!tab) break;
        at = tab + 1;
    }
    if (n != FIELDS || nodes_used >= INT32_MAX) return nullptr;
    if (arcs_free < ARCS_MAX) {
        if (arc_blocks_used == arc_blocks.size()) arc_blocks.emplace_back(new uint32_t[ARC_BLOCK]);
        ++arc_blocks_used;
        arcs_free = ARC_BLOCK;
    }
    uint32_t* arcs = arc_blocks[arc_blocks_used - 1].get() + (ARC_BLOCK - arcs_free);
    info_node node;
    if (!read_arcs(field[0], arcs, &node) || !kind_named(field[3], &node.kind) || field[2].empty()) return nullptr;
    arcs_free -= node.arc_count;
    node.arcs = arcs;
    node.fixed = -1;
    if (!field[9].empty()) {
        int32_t fixed = 0;
        auto [end, ec] = std::from_chars(field[9].data(), field[9].data() + field[9].size(), fixed);
        if (ec == std::errc() && end == field[9].data() + field[9].size() && fixed >= 0) node.fixed = fixed;
    }
    node.line = key;
    node.module = field[1];
    node.name = field[2];
    node.syntax = field[4];
    node.convention = field[5];
    node.hint = field[6];
    node.labels = field[7];
    node.units = field[8];
    node.index = field[10];
    // Still where it was: the slots grow only when a line is looked up.
    slot->node = static_cast<int32_t>(nodes_used);
    if (nodes_used == node_blocks.size() * NODE_BLOCK) node_blocks.emplace_back(new info_node[NODE_BLOCK]);
    info_node& stored = node_at(nodes_used++);
    stored = node;
    return &stored;
}

const info_node* info_table::readable_from(size_t offset) const {
    for (; offset < len; offset = next_line(offset)) {
        const info_node* node = line_at(offset);
        if (node) return node;
    }
    return nullptr;
}

const info_node* info_table::readable_before(size_t offset) const {
    while (offset > body) {
        // The start of the line that ends just before offset.
        size_t start = line_start(offset - 1);
        const info_node* node = line_at(start);
        if (node) return node;
        offset = start;
    }
    return nullptr;
}

const info_node* info_table::next(const info_node* node) const {
    return readable_from(next_line(node->line));
}

}  // namespace display
