// The kernel's configuration record, filled from the host once per process; writes
// through "$ipcust" change only this copy, never the machine's names. Filling it looks
// the local name up for its domain and keeps that answer for the lookup which follows
// (resolver_internal.h); where the system's name service reads the hosts and password files
// first, the fill reads them itself (hostfiles_internal.h).
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/hostfiles_internal.h"
#include "platform/ostrel.h"
#include "platform/resolver_internal.h"
#include "platform/test_reset.h"

namespace platform {

namespace {

constexpr int32_t host_field = ostrel::config_host_name;
constexpr int32_t domain_field = ostrel::config_domain_name;
constexpr int32_t user_field = ostrel::config_user_name;
constexpr int32_t name_field_size = ostrel::config_name_size;
constexpr int32_t user_field_size = ostrel::config_user_size;

// The domain: what follows the first dot of the host's name or else of its fully
// qualified name, else the system's domain name sys (Linux says "(none)" when there is
// none), else empty. The answer for the local name is kept for the lookup that follows; the
// hosts file gives it without the resolver where it can, and a name with a dot is never
// given to the resolver here.
void host_domain(const char* host, const char* sys, char* out, int32_t size, bool hosts_first) {
    out[0] = 0;
    answer found{};
    bool have = hosts_first && hosts_file_answer(host, found);
    if (const char* dot = std::strchr(host, '.')) {
        if (have) keep_answer(host, found);
        return put_text(out, size, dot + 1);
    }
    if (!have) resolve(host, found);
    if (found.rc == 0) keep_answer(host, found);
    const char* canon_dot = found.rc == 0 ? std::strchr(found.canon, '.') : nullptr;
    if (canon_dot != nullptr) return put_text(out, size, canon_dot + 1);
    if (std::strcmp(sys, "(none)") != 0) put_text(out, size, sys);
}

// The effective user's name as the password database gives it (from the password file
// itself where the database reads that first), else $USER, else empty.
void put_user(uint8_t* field, bool passwd_first) {
    char own[256];
    const char* name = nullptr;
    if (passwd_first && passwd_file_name(::geteuid(), own, sizeof own)) {
        name = own;
    } else {
        const passwd* pw = ::getpwuid(::geteuid());
        name = pw != nullptr ? pw->pw_name : std::getenv("USER");
    }
    if (name == nullptr) name = "";
    size_t n = strnlen(name, user_field_size);
    std::memcpy(field, name, n);  // NUL-terminated only when shorter than the field
}

// Host name and system domain name come from one uname, as gethostname and getdomainname
// would give them.
void fill_record(uint8_t* rec) {
    utsname names{};
    if (::uname(&names) != 0) names = utsname{};
    const char* host = names.nodename;
    files_first order = read_files_first();
    auto* text = reinterpret_cast<char*>(rec);
    put_text(text + host_field, name_field_size, host);
    host_domain(host, names.domainname, text + domain_field, name_field_size, order.hosts);
    put_user(rec + user_field, order.passwd);
}

uint8_t record[ostrel::config_size];
bool filled = false;

}  // namespace

uint8_t* ostrel_ipconfig() {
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

void reset_kernel_config() {
    std::memset(record, 0, sizeof record);
    filled = false;
}

}  // namespace platform
