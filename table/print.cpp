// The table's text: aligned columns under their names, or cells separated by -Cf's text
// with CSV quoting.
#include <algorithm>
#include <cstring>
#include "table/agenttable.h"

namespace {

std::string index_text(const std::vector<uint32_t>& index) {
    std::string text;
    for (size_t i = 0; i < index.size(); i++) {
        if (i > 0) text += '.';
        text += std::to_string(index[i]);
    }
    return text;
}

// The headers: "index" first with -Ci, the column names, without their common prefix
// with -Cb (a name is never cut to nothing).
std::vector<std::string> headers(const table_options& options,
                                 const std::vector<table_column>& columns) {
    std::vector<std::string> names;
    for (const table_column& c : columns) names.push_back(c.name);
    if (options.brief_headers && names.size() > 1) {
        size_t common = names[0].size();
        for (const std::string& n : names) {
            size_t k = 0;
            while (k < common && k < n.size() && n[k] == names[0][k]) k++;
            common = k;
        }
        for (const std::string& n : names) common = std::min(common, n.size() - 1);
        for (std::string& n : names) n.erase(0, common);
    }
    if (options.index_column) names.insert(names.begin(), "index");
    return names;
}

// A cell in quotes (inner quotes doubled) when it holds the separator, a quote or a newline.
void put_separated(const std::string& cell, const char* separator, FILE* out) {
    bool quote = cell.find('"') != std::string::npos || cell.find('\n') != std::string::npos ||
                 (separator[0] != '\0' && cell.find(separator) != std::string::npos);
    if (!quote) {
        std::fwrite(cell.data(), 1, cell.size(), out);
        return;
    }
    std::fputc('"', out);
    for (char c : cell) {
        if (c == '"') std::fputc('"', out);
        std::fputc(c, out);
    }
    std::fputc('"', out);
}

void put_line(const std::vector<std::string>& cells, const table_options& options,
              const std::vector<size_t>& widths, FILE* out) {
    for (size_t i = 0; i < cells.size(); i++) {
        if (options.separator != nullptr) {
            if (i > 0) std::fputs(options.separator, out);
            put_separated(cells[i], options.separator, out);
            continue;
        }
        if (i > 0) std::fputc(' ', out);
        int width = static_cast<int>(widths[i]);
        bool last = i + 1 == cells.size();
        if (options.left_aligned && last) {
            std::fputs(cells[i].c_str(), out);
        } else {
            std::fprintf(out, options.left_aligned ? "%-*s" : "%*s", width, cells[i].c_str());
        }
    }
    std::fputc('\n', out);
}

}  // namespace

void print_table(const table_options& options, const std::vector<table_column>& columns,
                 const table_rows& rows, FILE* out) {
    std::vector<std::string> head = headers(options, columns);
    std::vector<std::vector<std::string>> lines;
    for (const auto& [index, cells] : rows) {
        std::vector<std::string> line;
        if (options.index_column) line.push_back(index_text(index));
        for (const table_cell& cell : cells) line.push_back(cell.present ? cell.text : "");
        lines.push_back(std::move(line));
    }
    std::vector<size_t> widths(head.size(), 0);
    for (size_t i = 0; i < head.size(); i++) {
        if (!options.no_header) widths[i] = head[i].size();
        for (const auto& line : lines) widths[i] = std::max(widths[i], line[i].size());
    }
    if (!options.no_header) put_line(head, options, widths, out);
    for (const auto& line : lines) put_line(line, options, widths, out);
}
