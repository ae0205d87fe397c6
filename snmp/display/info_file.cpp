// The run's companion file: found beside the system-wide definitions file, else in the
// current directory; read whole, once, when an output form first needs it.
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

// The whole file into a buffer of the table's own; false when it cannot be opened.
bool read_file(const char* path, info_table* into, bool* taken) {
    struct stat st {};
    int fd = platform::open_regular(path, O_RDONLY, 0, &st);
    if (fd < 0) return false;
    size_t room = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    char* buffer = info_table::take_buffer(room);
    size_t have = 0;
    while (buffer && have < room) {
        ssize_t got = read(fd, buffer + have, room - have);
        if (got <= 0) break;
        have += static_cast<size_t>(got);
    }
    close(fd);
    // A file that shrank meanwhile is taken as far as it was read.
    if (buffer && have < room) {
        char* smaller = info_table::take_buffer(have);
        if (smaller && have) std::memcpy(smaller, buffer, have);
        info_table::free_buffer(buffer, room);
        buffer = smaller;
    }
    *taken = buffer && into->adopt(buffer, have) == 0;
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
