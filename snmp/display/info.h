// The companion file (snmp.var.info): what the modules say of each node, read only when
// an output form asks for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace display {

enum class node_kind : uint8_t { scalar, table, entry, column, notification, other };

// One line of the file; the texts point into the table's copy of the file.
struct info_node {
    uint32_t arcs_at;  // first arc in info_table::arcs
    uint32_t arc_count;
    node_kind kind;
    int32_t fixed;  // bytes of an OCTET STRING of one size only, else -1
    std::string_view module, name, syntax, convention, hint, labels, units, index;
};

class info_table {
public:
    // Parses the bytes of a companion file (copied); lines it cannot read are passed over.
    // Returns the number of nodes taken, or -1 when the bytes are not a companion file.
    int32_t load(const char* bytes, size_t len);

    // The node of exactly these arcs, else null.
    const info_node* exact(const uint32_t* arcs, size_t count) const;
    // The deepest node whose arcs begin the given ones (their count into *matched), else null.
    const info_node* deepest(const uint32_t* arcs, size_t count, size_t* matched) const;
    // The node named name (in module, when module is not empty), else null.
    const info_node* named(std::string_view module, std::string_view name) const;
    // "MODULE::name" (or a bare name) to its node, else null.
    const info_node* qualified(std::string_view written) const;
    // The node above node in the table, else null.
    const info_node* parent(const info_node* node) const;
    const uint32_t* arcs_of(const info_node* node) const { return arcs.data() + node->arcs_at; }
    size_t size() const { return nodes.size(); }
    const info_node& at(size_t i) const { return nodes[i]; }

private:
    std::string text;
    std::vector<uint32_t> arcs;
    std::vector<info_node> nodes;  // in number order
    size_t max_depth = 0;          // arcs of the deepest node
    mutable std::unordered_multimap<std::string_view, uint32_t> by_name;  // built on first use
    mutable bool names_built = false;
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
// The number of label in labels; false when labels have no such label.
bool number_of(std::string_view labels, std::string_view label, int64_t* number);

}  // namespace display
