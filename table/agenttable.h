// agenttable: a table's columns (the entry's children in the definitions file) walked
// together, one row per index in index order.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "snmp/snmp.h"

// The table's own -C letters.
struct table_options {
    const char* separator;    // -Cf SEP: cells separated by SEP (CSV quoting), not aligned
    bool brief_headers;       // -Cb: the column names' common prefix dropped
    bool index_column;        // -Ci: the index first
    bool no_header;           // -CH
    bool left_aligned;        // -Cl
    int32_t max_repetitions;  // -Cr N: GetBulk's repetitions (default 10)
};

struct table_column {
    std::string name;  // as the definitions file names it
    objid id;
};

// A row's index (the name after its column) and its cells: present or not, and the text.
struct table_cell {
    bool present;
    std::string text;
};
using table_rows = std::map<std::vector<uint32_t>, std::vector<table_cell>>;

extern const cli_program table_program;

// The columns of the table or entry node id (the entry's children, in number order).
// Returns 0, or 1 after a message naming text.
int table_columns(const char* text, const objid* id, std::vector<table_column>* columns,
                  FILE* err);
// Writes the table as the options say.
void print_table(const table_options& options, const std::vector<table_column>& columns,
                 const table_rows& rows, FILE* out);

// The whole program; returns its exit status.
int agenttable_run(int argc, char* const* argv, FILE* out, FILE* err);
