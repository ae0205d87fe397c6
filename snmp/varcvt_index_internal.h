// Private to the converter: the layout of the index file beside a definitions file,
// shared by its reader (varcvt_index.cpp), its writer (varcvt_index_write.cpp) and the
// file reader that looks for it (varcvt_file.cpp).
#pragma once
#include <cstdint>
#include <string>

namespace cvt_index_format {

// The file: this header, count nodes (cvt_node), then the short-name table
// (cvt_short_table_size(count) slots of cvt_short_slot), which indexes of earlier versions
// lack.
inline constexpr char MAGIC[8] = {'s', 'n', 'm', 'p', 'v', 'a', 'r', '1'};

struct index_header {
    char magic[8];
    uint32_t node_size;  // sizeof(cvt_node) of the writer: also tells the layout apart
    uint32_t count;      // nodes, the root included
    uint64_t text_size;  // of the definitions file described
    int64_t text_mtime;  // its modification time, whole seconds
};

// Where the index of the definitions file at path lies.
inline std::string index_path(const char* path) {
    return std::string(path) + ".idx";
}

}  // namespace cvt_index_format
