// The columns of a table: the children of its entry node in the definitions file.
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"
#include "table/agenttable.h"

namespace {

// Columns one entry may have: sub-identifiers of a column are at most this in practice,
// and a request of them all fits a GetBulk.
constexpr int32_t COLUMNS_MAX = 256;

int32_t children(const std::string& path, std::vector<cvt_name>* names) {
    names->resize(COLUMNS_MAX);
    int32_t count = cvt_child_names(path.c_str(), names->data(), COLUMNS_MAX);
    names->resize(count < 0 ? 0 : static_cast<size_t>(count > COLUMNS_MAX ? COLUMNS_MAX : count));
    return count;
}

int not_table(const char* text, FILE* err) {
    std::fprintf(err, "%s is not a table or a table's entry\n", text);
    return 1;
}

}  // namespace

int table_columns(const char* text, const objid* id, std::vector<table_column>* columns,
                  FILE* err) {
    octet_string full{};
    int16_t rc = cvt_num_to_sym(id, &full);
    if (rc < 0) {
        print_snmp_error(rc, err);
        return not_table(text, err);
    }
    std::string path(full.data != nullptr ? reinterpret_cast<const char*>(full.data) : "",
                     full.data != nullptr ? full.len : 0);
    std::free(full.data);
    std::vector<cvt_name> names;
    if (children(path, &names) <= 0) return not_table(text, err);
    // A table node has its entry as its one child; an entry's children are leaves.
    std::vector<cvt_name> below;
    std::string first = path + "_" + std::string(names[0].text, names[0].len);
    if (children(first, &below) > 0) {
        if (names.size() != 1) return not_table(text, err);
        path = first;
        names = below;
    }
    for (const cvt_name& n : names) {
        table_column column{std::string(n.text, n.len), {}};
        std::string name = path + "_" + column.name;
        octet_string symbolic{static_cast<uint16_t>(name.size()),
                              reinterpret_cast<uint8_t*>(name.data())};
        if (cvt_sym_to_num(&symbolic, &column.id) < 0) return not_table(text, err);
        // A child with children of its own is no column: then this is no entry.
        std::vector<cvt_name> grand;
        if (children(name, &grand) > 0) return not_table(text, err);
        columns->push_back(column);
    }
    return 0;
}
