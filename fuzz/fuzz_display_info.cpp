// The companion file's loader, fed from memory: the input is the file after its first
// line. Every node (of the first three) it reads must be found again by its name, and by its
// number never as another, and a
// variable below each (its arcs, then arcs from the input) must format.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "snmp/display/format.h"
#include "snmp/display/info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One table for every input, as a run keeps one: each input's file is dropped when it
    // is done with, so that what one input allocates it frees (libFuzzer never runs an
    // input again to look for a leak), while the room its lines took is kept for the next.
    static display::info_table table;
    static constexpr char magic[] = "# snmp.var.info 1\n";
    size_t len = sizeof magic - 1 + size;
    char* bytes = display::info_table::take_buffer(len);
    if (!bytes) return 0;
    std::memcpy(bytes, magic, sizeof magic - 1);
    if (size) std::memcpy(bytes + sizeof magic - 1, data, size);
    if (table.adopt(bytes, len) != 0) std::abort();
    size_t i = 0;
    for (const display::info_node* line = table.first(); line && i < 3; line = table.next(line), ++i) {
        const display::info_node& node = *line;
        // Lines out of number order may be missed, never confused with another number.
        const display::info_node* found = table.exact(table.arcs_of(&node), node.arc_count);
        if (found && (found->arc_count != node.arc_count ||
                      !std::equal(node.arcs, node.arcs + node.arc_count, found->arcs))) {
            std::abort();
        }
        // By name through the entry's own lines (as an INDEX is read), and once through the
        // whole table.
        const display::info_node* up = table.parent(&node);
        const display::info_node* by_name = table.named(node.module, node.name, i == 0 ? nullptr : up);
        if (!by_name || by_name->name != node.name) std::abort();
        var_bind bind{};
        size_t n = node.arc_count;
        std::memcpy(bind.name.subid, table.arcs_of(&node), n * sizeof(uint32_t));
        for (size_t k = 0; k < 6 && n < OBJID_MAX; ++k) bind.name.subid[n++] = k < size ? data[k] : 0;
        bind.name.count = static_cast<int16_t>(n);
        bind.value.type = static_cast<int16_t>(i % 14);
        if (bind.value.type == VT_STRING || bind.value.type == VT_OPAQUE) {
            bind.value.string = octet_string{static_cast<uint16_t>(size < 40 ? size : 40),
                                             const_cast<uint8_t*>(data)};
        } else if (bind.value.type == VT_OBJID) {
            bind.value.oid = bind.name;
        } else {
            bind.value.unsigned64 = size;
        }
        for (uint32_t flags : {0u, display::OUT_FULL | display::OUT_QUICK | display::OUT_ENUM_NUMBERS}) {
            std::string text = display::format_binding(bind, flags | display::OUT_ON, &table);
            if (text.empty()) std::abort();
        }
    }
    table.release();
    return 0;
}
