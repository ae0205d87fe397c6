// Loading the definitions file into the variable tree and shortList, and unloading it.
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/varcvt_internal.h"

var_node cvt_root;
shortlist_entry shortList[CVT_NODES_MAX];
int16_t shortlist_count = 0;
bool cvt_loaded = false;
bool cvt_full_form = false;

namespace {

// What the one load of this run returned, for a repeated explicit init_cvt.
int16_t load_result = SNMP_OK;

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}

// A name ends at white space; a zero byte also ends it (names are C texts).
bool ends_name(int c) {
    return c == EOF || c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
           c == '\f';
}

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

void skip_blanks(cvt_file* file, int* c) {
    while (is_blank(*c)) {
        *c = cvt_file_get(file);
    }
}

// Reads a name into name (room for CVT_NAME_MAX characters and the terminator).
// A name that would grow past that ends the program, as the file is unusable.
void read_name(cvt_file* file, int* c, char* name) {
    int len = 0;
    while (!ends_name(*c)) {
        if (len == CVT_NAME_MAX) {
            std::fputs("varcvt: internal symbolic buffer too small\n", stderr);
            std::exit(1);
        }
        name[len++] = static_cast<char>(*c);
        *c = cvt_file_get(file);
    }
    name[len] = '\0';
}

// One to three digits; a fourth digit begins the next name.
int read_number(cvt_file* file, int* c) {
    int value = 0;
    for (int digits = 0; digits < 3 && is_digit(*c); ++digits) {
        value = value * 10 + (*c - '0');
        *c = cvt_file_get(file);
    }
    return value;
}

char* copy_text(const char* text) {
    size_t len = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(len));
    if (copy) {
        std::memcpy(copy, text, len);
    }
    return copy;
}

// Creates child number of parent with its shortList entry for path (depth entries).
// Everything is allocated before anything is linked, so a failure leaves no half node.
int16_t create_node(var_node* parent, int number, const char* name, const uint32_t* path, int depth,
                    var_node** created) {
    if (shortlist_count >= CVT_NODES_MAX) {
        return TBL_ERR_OVERFLOW;
    }
    var_node* node = static_cast<var_node*>(std::calloc(1, sizeof(var_node)));
    char* own_name = node ? copy_text(name) : nullptr;
    if (!own_name) {
        std::free(node);
        return ERR_MEMORY;
    }
    char* entry_name = copy_text(name);
    if (!entry_name) {
        std::free(own_name);
        std::free(node);
        std::printf("shortList malloc error on index %d\n", shortlist_count);
        return ERR_MEMORY;
    }
    node->name = own_name;
    parent->child[number - 1] = node;
    shortlist_entry* entry = &shortList[shortlist_count++];
    entry->name = entry_name;
    entry->count = static_cast<int16_t>(depth);
    std::memcpy(entry->path, path, sizeof(uint32_t) * static_cast<size_t>(depth));
    *created = node;
    return SNMP_OK;
}

// One line: pairs of name and number, each a child of the one before. On return *c is
// the first character of the next line (or EOF).
int16_t load_line(cvt_file* file, int* c) {
    uint32_t path[CVT_DEPTH_MAX];
    int depth = 0;
    var_node* current = &cvt_root;
    for (;;) {
        skip_blanks(file, c);
        if (*c == '\n') {
            *c = cvt_file_get(file);
            return SNMP_OK;
        }
        if (*c == EOF) {
            return SNMP_OK;  // a last line without a newline counts as a line
        }
        char name[CVT_NAME_MAX + 1];
        read_name(file, c, name);
        skip_blanks(file, c);
        if (!is_digit(*c)) {
            return CVT_ERR_NO_NUMERIC;
        }
        int number = read_number(file, c);
        if (number < 1 || number > CVT_CHILDREN) {
            return CVT_ERR_BOUNDS;
        }
        if (depth == CVT_DEPTH_MAX) {
            return TBL_ERR_OVERFLOW;
        }
        path[depth++] = static_cast<uint32_t>(number);
        var_node* next = current->child[number - 1];
        if (!next) {
            int16_t rc = create_node(current, number, name, path, depth, &next);
            if (rc < 0) {
                return rc;
            }
        }
        current = next;
    }
}

int16_t load_file(cvt_file* file) {
    int c = cvt_file_get(file);
    while (c != EOF) {
        int16_t rc = load_line(file, &c);
        if (rc < 0) {
            return rc;
        }
    }
    return SNMP_OK;
}

void free_children(var_node* node) {
    for (var_node*& child : node->child) {
        if (child) {
            free_children(child);
            std::free(child->name);
            std::free(child);
            child = nullptr;
        }
    }
}

}  // namespace

int16_t init_cvt() {
    if (cvt_loaded) {
        return load_result;  // the file is read once per run
    }
    cvt_loaded = true;
    shortlist_count = 0;
    cvt_file file;
    if (!cvt_file_open(&file)) {
        load_result = CVT_ERR_NO_FILE;
        return load_result;
    }
    cvt_root = var_node{};
    load_result = load_file(&file);
    cvt_file_close(&file);
    return load_result;
}

void cvt_unload() {
    free_children(&cvt_root);
    for (int i = 0; i < shortlist_count; ++i) {
        std::free(shortList[i].name);
        shortList[i] = shortlist_entry{};
    }
    shortlist_count = 0;
    cvt_loaded = false;
    cvt_full_form = false;
    load_result = SNMP_OK;
    cvt_default_paths();
}
