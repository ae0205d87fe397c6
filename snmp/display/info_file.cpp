// The run's companion file: found beside the system-wide definitions file, else in the
// current directory; opened once, when an output form first needs it, and read as far as
// its lookups need.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <string>
#include "platform/util/regular_file.h"
#include "snmp/display/info.h"

#ifndef SNMP_VAR_SYSTEM_PATH
#define SNMP_VAR_SYSTEM_PATH "/usr/local/etc/snmp.var"
#endif

namespace display {
namespace {

std::unique_ptr<info_table> table;
bool tried = false;
std::string chosen_path;  // a test's file, when set
std::string chosen_bytes;
bool bytes_chosen = false;

// The file, taken by the table to be read as lookups need it; false when it cannot be
// opened.
bool read_file(const char* path, info_table* into, bool* taken) {
    struct stat st {};
    int fd = platform::open_regular(path, O_RDONLY, 0, &st);
    if (fd < 0) return false;
    *taken = into->open_paged(fd, st) == 0;
    return true;
}

}  // namespace

const info_table* run_info() {
    if (tried) return table.get();
    tried = true;
    auto loaded = std::make_unique<info_table>();
    bool taken = false;
    if (bytes_chosen) {
        taken = loaded->load(chosen_bytes.data(), chosen_bytes.size()) == 0;
    } else if (!chosen_path.empty()) {
        read_file(chosen_path.c_str(), loaded.get(), &taken);
    } else if (!read_file(SNMP_VAR_SYSTEM_PATH ".info", loaded.get(), &taken)) {
        read_file("snmp.var.info", loaded.get(), &taken);
    }
    if (!taken) return nullptr;
    table = std::move(loaded);
    return table.get();
}

void use_info_path(const char* path) {
    reset_info();
    chosen_path = path ? path : "";
}

void use_info_bytes(const char* bytes, size_t len) {
    reset_info();
    chosen_bytes.assign(bytes, len);
    bytes_chosen = true;
}

void reset_info() {
    table.reset();
    tried = false;
    chosen_path.clear();
    chosen_bytes.clear();
    bytes_chosen = false;
}

}  // namespace display
