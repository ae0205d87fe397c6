// The run's companion file: found beside the system-wide definitions file, else in the
// current directory; read whole, once, when an output form first needs it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>
#include "platform/regular_file.h"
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

bool read_file(const char* path, std::string* bytes) {
    struct stat st {};
    int fd = platform::open_regular(path, O_RDONLY, 0, &st);
    if (fd < 0) return false;
    bytes->clear();
    char buf[65536];
    for (;;) {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) break;
        bytes->append(buf, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

}  // namespace

const info_table* run_info() {
    if (tried) return table.get();
    tried = true;
    std::string bytes;
    bool found = false;
    if (bytes_chosen) {
        bytes = chosen_bytes;
        found = true;
    } else if (!chosen_path.empty()) {
        found = read_file(chosen_path.c_str(), &bytes);
    } else {
        found = read_file(SNMP_VAR_SYSTEM_PATH ".info", &bytes) || read_file("snmp.var.info", &bytes);
    }
    if (!found) return nullptr;
    auto loaded = std::make_unique<info_table>();
    if (loaded->load(bytes.data(), bytes.size()) < 0) return nullptr;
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
