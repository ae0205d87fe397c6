// The companion file (snmp.var.info): what the modules say of each node, read only when
// an output form asks for it.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace display {

enum class node_kind : uint8_t { scalar, table, entry, column, notification, other };

struct info_node;

// One object of an entry's INDEX; implied: the last one, after IMPLIED.
struct index_object {
    const info_node* node;
    bool implied;
};

// The most arcs a line's number may have.
inline constexpr size_t INFO_ARCS_MAX = 128;

// One line of the file; the texts point into the table's copy of the file, the arcs into
// the table's store of them.
struct info_node {
    const uint32_t* arcs;
    uint32_t arc_count;
    uint32_t line;  // the line's offset in the file
    node_kind kind;
    int32_t fixed;  // bytes of an OCTET STRING of one size only, else -1
    std::string_view module, name, syntax, convention, hint, labels, units, index;
    // What lookups found of it, kept for the next binding of a walk.
    mutable bool up_known = false;
    mutable const info_node* up = nullptr;
};

// The lines are in number order (mib2var writes them so): a lookup by number is a binary
// search over the bytes that reads only the lines it meets, and a file taken with
// open_paged() is read only in the pieces those lines lie in, so that a run that prints one
// variable reads a few pages of the file, not all of it. A line out of order or
// unreadable is only ever missed.
class info_table {
public:
    info_table() = default;
    info_table(const info_table&) = delete;
    info_table& operator=(const info_table&) = delete;
    ~info_table();

    // Takes the bytes of a companion file (copied); returns 0, or -1 when the bytes are
    // not a companion file.
    int32_t load(const char* bytes, size_t len);
    // Takes a buffer of len bytes from take_buffer() as its own.
    int32_t adopt(char* buffer, size_t len);
    // Takes the open file fd (its status in st) as its own and reads it piece by piece as
    // lookups meet its lines: a run that prints one variable reads a few pieces, not the
    // whole file. Once the file's size or time differ from st, nothing more is read from it
    // (the lines not read yet are missed). Returns 0, or -1 (fd closed) when the file is not
    // a companion file.
    int32_t open_paged(int fd, const struct stat& st);

    // The node of exactly these arcs, else null.
    const info_node* exact(const uint32_t* arcs, size_t count) const;
    // The deepest node whose arcs begin the given ones (their count into *matched), else null.
    const info_node* deepest(const uint32_t* arcs, size_t count, size_t* matched) const;
    // The node named name (in module, when module is not empty), else null; the nodes
    // below near (an entry's columns) are looked through first.
    const info_node* named(std::string_view module, std::string_view name,
                           const info_node* near = nullptr) const;
    // "MODULE::name" (or a bare name) to its node, else null.
    const info_node* qualified(std::string_view written, const info_node* near = nullptr) const;
    // The INDEX objects of an entry in order, found once per entry; null when the entry
    // has no INDEX or one of its objects is not in the table.
    const std::vector<index_object>* index_of(const info_node* entry) const;
    // The node above node in the table, else null.
    const info_node* parent(const info_node* node) const;
    const uint32_t* arcs_of(const info_node* node) const { return node->arcs; }
    // The nodes in file order: the first, and the one after node (null at the end).
    const info_node* first() const { return readable_from(body); }
    const info_node* next(const info_node* node) const;

    // Drops the file and what was read of it, keeping the room its lines took for the
    // next file (freed with the table).
    void release();

    // A buffer for adopt(), of len bytes (null when memory fails), and its release.
    static char* take_buffer(size_t len);
    static void free_buffer(char* buffer, size_t len);

private:
    // The node of the line at offset (read once), null when the line does not read.
    const info_node* line_at(size_t offset) const;
    // The first readable line at or after offset.
    const info_node* readable_from(size_t offset) const;
    // The last readable line that ends at or before offset.
    const info_node* readable_before(size_t offset) const;
    size_t next_line(size_t offset) const;
    int32_t check_magic();  // after data and len are set: 0, or -1 with all released
    // Where the line holding the byte at offset byte begins (at body at the earliest).
    size_t line_start(size_t byte) const;
    // The bytes [from, to) read in from the file (nothing to do for bytes given whole).
    void ensure(size_t from, size_t to) const;
    // node, or the first node up from it no longer than limit arcs.
    const info_node* up_within(const info_node* node, size_t limit) const;
    // The offset of the first line whose number is not below arcs.
    size_t lower_bound(const uint32_t* arcs, size_t count) const;

    char* data = nullptr;
    size_t len = 0;
    int fd = -1;  // the file read piece by piece, else -1
    int64_t file_size = 0;
    int64_t file_seconds = 0;
    int64_t file_nanoseconds = 0;
    mutable std::vector<uint8_t> piece_read;  // per piece of the file: read in yet
    mutable bool file_changed = false;
    size_t body = 0;  // where the node lines begin, after the first line
    // The lines read so far, in blocks that never move (kept by release() for the next
    // file: the first nodes_used of them hold this file's).
    static constexpr size_t NODE_BLOCK = 64;
    mutable std::vector<std::unique_ptr<info_node[]>> node_blocks;
    mutable size_t nodes_used = 0;
    info_node& node_at(size_t i) const { return node_blocks[i / NODE_BLOCK][i % NODE_BLOCK]; }
    // The arcs of those lines, the same way: arc_blocks_used in use, arcs_free left in the
    // last of them.
    mutable std::vector<std::unique_ptr<uint32_t[]>> arc_blocks;
    mutable size_t arc_blocks_used = 0;
    mutable size_t arcs_free = 0;
    // Line offset -> index in nodes (-1: the line does not read), in open addressing:
    // a line is read once, and a lookup costs no allocation.
    struct line_slot {
        uint32_t offset_plus_one = 0;  // 0: free
        int32_t node = -1;
    };
    mutable std::vector<line_slot> by_offset;
    mutable size_t lines_read = 0;
    line_slot* slot_of(uint32_t offset) const;  // the slot of offset, free when not read yet
    mutable std::vector<const info_node*> waiting;  // parent()'s, kept for its next call
    // Every line's name and offset, by name: built on the first lookup by name.
    struct named_line {
        std::string_view name;
        uint32_t line;
        uint32_t next;  // the next of the same slot, UINT32_MAX at the end
    };
    mutable std::vector<named_line> by_name;
    mutable std::vector<uint32_t> name_heads;  // per slot, the first of by_name in it
    void build_names() const;
    mutable bool names_built = false;
    // INDEX objects as an entry's line names them (by where the name lies in the file).
    mutable std::unordered_map<const char*, const info_node*> index_objects;
    // Each entry's INDEX objects (null: not all found), and the entry asked last.
    mutable std::unordered_map<const info_node*, std::unique_ptr<std::vector<index_object>>> entry_index;
    mutable const info_node* last_entry = nullptr;
    mutable const std::vector<index_object>* last_index = nullptr;
    // The last two deepest() asked: the name and the value of a binding share one, the
    // column of a walk stays in one while the values' identifiers pass through the other;
    // arcs that fall between the same two lines as an earlier one need no search.
    struct recent {
        uint32_t arcs[INFO_ARCS_MAX];
        size_t count = SIZE_MAX;  // none asked yet
        const info_node* node = nullptr;
        size_t matched = 0;
        // The lines the arcs fell between (after null: the end), when they are no line.
        const info_node* before = nullptr;
        const info_node* after = nullptr;
        bool same(const uint32_t* want, size_t n) const {
            return count == n && std::equal(want, want + n, arcs);
        }
        void keep(const uint32_t* want, size_t n) {
            count = n < INFO_ARCS_MAX ? n : INFO_ARCS_MAX;
            std::copy(want, want + count, arcs);
        }
    };
    mutable recent last[2];
    mutable size_t newest = 0;
};

// The companion file of this run: loaded on first call from the configuration folder,
// else the current directory; null when neither opens or it is not a companion file.
const info_table* run_info();
// Test hooks: the next run_info() reads path instead (null: the usual places), or these
// bytes; and a reset that drops what was loaded.
void use_info_path(const char* path);
void use_info_bytes(const char* bytes, size_t len);
void reset_info();

// The label of number in labels ("up(1) down(2)"), empty when none.
std::string_view label_of(std::string_view labels, int64_t number);
// The labels of the numbers 0 to below - 1 (the first where a number has two), empty for
// a number without: one pass over labels for all of them.
void labels_below(std::string_view labels, size_t below, std::vector<std::string_view>* out);
// The number of label in labels; false when labels have no such label.
bool number_of(std::string_view labels, std::string_view label, int64_t* number);

}  // namespace display
