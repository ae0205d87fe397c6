// The kernel's configuration record, filled from the host once per process, each field
// when a read first reaches it; writes through "$ipcust" change only this copy, never the
// machine's names. Filling the domain looks the local name up and keeps that answer for
// the lookup which follows (resolver_internal.h); where the system's name service reads the
// hosts and password files first, the fill reads them itself (hostfiles_internal.h).
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/hostfiles_internal.h"
#include "platform/ostrel_internal.h"
#include "platform/test_reset.h"

namespace platform {

namespace {

constexpr int32_t host_field = ostrel::config_host_name;
constexpr int32_t domain_field = ostrel::config_domain_name;
constexpr int32_t user_field = ostrel::config_user_name;
constexpr int32_t name_field_size = ostrel::config_name_size;
constexpr int32_t user_field_size = ostrel::config_user_size;

uint8_t record[ostrel::config_size];
unsigned filled = 0;  // config_field_* bits

// Which databases the name service reads from their file first, read once when a fill
// first needs it.
bool order_known = false;
files_first order{};

const files_first& name_service_order() {
    if (!order_known) {
        order = read_files_first();
        order_known = true;
    }
    return order;
}

// The host's names, from one uname when a fill first needs them (the host name's fill and
// the domain's both do).
bool names_known = false;
utsname names{};

const utsname& host_names() {
    if (!names_known) {
        if (::uname(&names) != 0) names = utsname{};
        names_known = true;
    }
    return names;
}

// The host name as gethostname would give it.
void fill_host(uint8_t* rec) {
    put_text(reinterpret_cast<char*>(rec + host_field), name_field_size, host_names().nodename);
}

// The domain: what follows the first dot of the host's name or else of its fully
// qualified name, else the system's domain name (Linux says "(none)" when there is none),
// else empty. The answer for the local name is kept for the lookup that follows; the hosts
// file gives it without the resolver where it can, and a name with a dot is never given to
// the resolver here.
void fill_domain(uint8_t* rec) {
    const utsname& host_ids = host_names();
    const char* host = host_ids.nodename;
    char* out = reinterpret_cast<char*>(rec + domain_field);
    out[0] = 0;
    answer found{};
    if (const char* dot = std::strchr(host, '.')) {
        if (name_service_order().hosts && hosts_file_answer(host, found)) keep_answer(host, found);
        return put_text(out, name_field_size, dot + 1);
    }
    local_name_answer(host, found);
    if (found.rc == 0) keep_answer(host, found);
    const char* canon_dot = found.rc == 0 ? std::strchr(found.canon, '.') : nullptr;
    if (canon_dot != nullptr) return put_text(out, name_field_size, canon_dot + 1);
    if (std::strcmp(host_ids.domainname, "(none)") != 0) {
        put_text(out, name_field_size, host_ids.domainname);
    }
}

// The effective user's name as the password database gives it (from the password file
// itself where the database reads that first), else $USER, else empty.
void fill_user(uint8_t* rec) {
    char own[256];
    const char* name = nullptr;
    if (name_service_order().passwd && passwd_file_name(::geteuid(), own, sizeof own)) {
        name = own;
    } else {
        const passwd* pw = ::getpwuid(::geteuid());
        name = pw != nullptr ? pw->pw_name : std::getenv("USER");
    }
    if (name == nullptr) name = "";
    size_t n = strnlen(name, user_field_size);
    std::memcpy(rec + user_field, name, n);  // NUL-terminated only when shorter than the field
}

struct field_fill {
    unsigned bit;
    int32_t begin, end;
    void (*fill)(uint8_t* rec);
};

constexpr field_fill fields[] = {
    {config_field_host, host_field, host_field + name_field_size, fill_host},
    {config_field_domain, domain_field, domain_field + name_field_size, fill_domain},
    {config_field_user, user_field, user_field + user_field_size, fill_user},
};

}  // namespace

uint8_t* ostrel_ipconfig(int32_t begin, int32_t end) {
    for (const field_fill& f : fields) {
        // Only the fields that bytes begin to end (exclusive) overlap, each once.
        bool overlaps = begin < end && begin < f.end && f.begin < end;
        if ((filled & f.bit) != 0 || !overlaps) continue;
        f.fill(record);
        filled |= f.bit;
    }
    return record;
}

unsigned ostrel_config_filled() {
    return filled;
}

void ostrel_local_name(char* buf, int32_t size) {
    if (size <= 0) return;
    const uint8_t* field = ostrel_ipconfig(host_field, host_field + name_field_size) + host_field;
    size_t n = strnlen(reinterpret_cast<const char*>(field), name_field_size);
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(buf, field, n);
    buf[n] = 0;
}

void local_name_answer(const char* host, answer& out) {
    if (name_service_order().hosts && hosts_file_answer(host, out)) return;
    resolve(host, out);
}

void reset_kernel_config() {
    std::memset(record, 0, sizeof record);
    filled = 0;
    order_known = false;
    names_known = false;
}

}  // namespace platform
