// The kernel's configuration record, filled from the host once per process. Writes
// through "$ipcust" change only this copy, never the machine's names.
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/ostrel.h"

namespace platform {

namespace {

constexpr int32_t host_field = 24, domain_field = 88, user_field = 152;
constexpr int32_t name_field_size = 64, user_field_size = 16;

// Copies at most size - 1 characters and terminates.
void put_text(char* field, int32_t size, const char* text) {
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    std::memcpy(field, text, n);
    field[n] = 0;
}

// The domain part of the host's fully qualified name, as the resolver knows it.
bool canonical_domain(const char* host, char* out, int32_t size) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    if (host[0] == 0 || ::getaddrinfo(host, nullptr, &hints, &res) != 0) return false;
    const char* dot = res->ai_canonname ? std::strchr(res->ai_canonname, '.') : nullptr;
    if (dot != nullptr) put_text(out, size, dot + 1);
    ::freeaddrinfo(res);
    return dot != nullptr;
}

// What follows the first dot of the fully qualified name, else the system's domain name
// (Linux says "(none)" when there is none), else empty.
void host_domain(const char* host, char* out, int32_t size) {
    out[0] = 0;
    if (const char* dot = std::strchr(host, '.')) return put_text(out, size, dot + 1);
    if (canonical_domain(host, out, size)) return;
    char sys[256] = {};
    if (::getdomainname(sys, sizeof sys - 1) == 0 && std::strcmp(sys, "(none)") != 0) {
        put_text(out, size, sys);
    }
}

void put_user(uint8_t* field) {
    const passwd* pw = ::getpwuid(::geteuid());
    const char* name = pw != nullptr ? pw->pw_name : std::getenv("USER");
    if (name == nullptr) name = "";
    size_t n = strnlen(name, user_field_size);
    std::memcpy(field, name, n);  // NUL-terminated only when shorter than the field
}

void fill_record(uint8_t* rec) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    auto* text = reinterpret_cast<char*>(rec);
    put_text(text + host_field, name_field_size, host);
    host_domain(host, text + domain_field, name_field_size);
    put_user(rec + user_field);
}

}  // namespace

uint8_t* ostrel_ipconfig() {
    static uint8_t record[ipconfig_size];
    static bool filled = false;
    if (!filled) {
        fill_record(record);
        filled = true;
    }
    return record;
}

void ostrel_local_name(char* buf, int32_t size) {
    if (size <= 0) return;
    const uint8_t* field = ostrel_ipconfig() + host_field;
    size_t n = strnlen(reinterpret_cast<const char*>(field), name_field_size);
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(buf, field, n);
    buf[n] = 0;
}

}  // namespace platform
