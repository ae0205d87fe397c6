// The kernel's names: its configuration record (filled from the host once per process;
// writes through "$ipcust" change only this copy, never the machine's names), and host
// lookups through the host's resolver. The local host's name always resolves, so that a
// machine without a hosts entry for itself still works. Both live here because filling
// the record looks the local name up for its domain, and the lookup of that name which
// follows (the transport's, for the local address) takes that answer instead of asking
// the resolver twice. Where the system's name service reads the hosts and password files
// first, the record's fill reads them itself: the same answers, without the name
// service's start-up (configuration, cache daemon, modules) in every run of a program.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/ostrel_table.h"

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

// Cuts the next field off p: leading white space skipped, the field ends at white space,
// which is overwritten with NUL. Null when none is left.
char* next_field(char*& p) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (*p != 0 && blank(*p)) ++p;
    if (*p == 0) return nullptr;
    char* start = p;
    while (*p != 0 && !blank(*p)) ++p;
    if (*p != 0) *p++ = 0;
    return start;
}

// One answer of the resolver for a name: its result code, first IPv4 address and
// canonical name.
struct answer {
    int rc;
    uint32_t addr;
    char canon[NI_MAXHOST];
};

void resolve(const char* name, answer& out) {
    out = answer{EAI_NONAME, 0, {}};
    if (name[0] == 0) return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    out.rc = ::getaddrinfo(name, nullptr, &hints, &res);
    if (out.rc != 0) return;
    out.addr = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    put_text(out.canon, sizeof out.canon, res->ai_canonname ? res->ai_canonname : name);
    ::freeaddrinfo(res);
}

// Databases that the system's name service reads from their file first, stopping at
// what it finds there: exactly one line for the database, whose first source is files
// without an action of its own. Without the configuration file the C library asks DNS
// first for hosts.
struct files_first {
    bool hosts;
    bool passwd;
};

// Looks at one line of the name service configuration for db ("hosts:" or "passwd:").
void note_source(char* line, const char* db, int& lines, bool& first) {
    size_t len = std::strlen(db);
    char* p = line + std::strspn(line, " \t");
    if (std::strncmp(p, db, len) != 0) return;
    p += len;
    const char* source = next_field(p);
    const char* then = next_field(p);
    ++lines;
    first = source != nullptr && std::strcmp(source, "files") == 0 &&
            (then == nullptr || then[0] != '[');
}

files_first read_files_first() {
    FILE* f = std::fopen("/etc/nsswitch.conf", "re");
    if (f == nullptr) return files_first{false, false};
    int host_lines = 0, passwd_lines = 0;
    bool hosts = false, passwd = false;
    char* line = nullptr;
    size_t room = 0;
    while (::getline(&line, &room, f) > 0) {
        line[std::strcspn(line, "#")] = 0;
        note_source(line, "hosts:", host_lines, hosts);
        note_source(line, "passwd:", passwd_lines, passwd);
    }
    std::free(line);
    std::fclose(f);
    return files_first{host_lines == 1 && hosts, passwd_lines == 1 && passwd};
}

// The address of a hosts-file line as an IPv4 lookup reads it: dotted IPv4, or an IPv6
// address that is IPv4-mapped or the loopback (read as 127.0.0.1); false for others.
bool hosts_address(const char* text, uint32_t& addr) {
    if (::inet_pton(AF_INET, text, &addr) == 1) return true;
    in6_addr six{};
    if (::inet_pton(AF_INET6, text, &six) != 1) return false;
    if (IN6_IS_ADDR_V4MAPPED(&six)) {
        std::memcpy(&addr, six.s6_addr + 12, sizeof addr);
        return true;
    }
    addr = htonl(INADDR_LOOPBACK);
    return IN6_IS_ADDR_LOOPBACK(&six);
}

// Whether the lines of the hosts file that name host (ignoring case) are exactly one;
// then out is its answer: the line's address and first name.
bool hosts_file_line(FILE* f, const char* host, answer& out) {
    int matches = 0;
    char* line = nullptr;
    size_t room = 0;
    while (matches <= 1 && ::getline(&line, &room, f) > 0) {
        line[std::strcspn(line, "#")] = 0;
        char* p = line;
        const char* address = next_field(p);
        uint32_t addr = 0;
        if (address == nullptr || !hosts_address(address, addr)) continue;
        const char* first = next_field(p);
        for (const char* name = first; name != nullptr; name = next_field(p)) {
            if (::strcasecmp(name, host) != 0) continue;
            if (++matches == 1) {
                out = answer{0, addr, {}};
                put_text(out.canon, sizeof out.canon, first);
            }
            break;
        }
    }
    std::free(line);
    return matches == 1;
}

// The resolver's answer for host read from the hosts file, where the resolver would take
// it from there: not for numeric names (the resolver reads those itself), nor for a name
// on several lines (the resolver orders their addresses by its own rules).
bool hosts_file_answer(const char* host, answer& out) {
    in_addr numeric{};
    if (host[0] == 0 || std::strchr(host, ':') != nullptr || ::inet_aton(host, &numeric) != 0) {
        return false;
    }
    FILE* f = std::fopen("/etc/hosts", "re");
    if (f == nullptr) return false;
    bool found = hosts_file_line(f, host, out);
    std::fclose(f);
    return found;
}

// The answer the record's fill got for the local name, kept for the one lookup of that
// name that follows within a second. Failures are not kept: the next lookup asks again.
struct kept_answer {
    bool held;
    int64_t second;
    char name[256];
    answer found;
};
kept_answer local_answer;

void keep_answer(const char* name, const answer& found) {
    local_answer.held = true;
    local_answer.second = clock_seconds();
    put_text(local_answer.name, sizeof local_answer.name, name);
    local_answer.found = found;
}

// The resolver's answer for name: the kept one when it is for that name and fresh.
void lookup(const char* name, answer& out) {
    if (local_answer.held && std::strcmp(local_answer.name, name) == 0 &&
        clock_seconds() - local_answer.second <= 1) {
        local_answer.held = false;
        out = local_answer.found;
        return;
    }
    local_answer.held = false;
    resolve(name, out);
}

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

// The name of the password file's first entry for uid, as the database reads the file:
// entries named with a leading '+' or '-' (compatibility markers) do not count.
bool passwd_file_name(uid_t uid, char* out, int32_t size) {
    FILE* f = std::fopen("/etc/passwd", "re");
    if (f == nullptr) return false;
    bool found = false;
    while (const passwd* pw = ::fgetpwent(f)) {
        if (pw->pw_uid != uid || pw->pw_name[0] == '+' || pw->pw_name[0] == '-') continue;
        put_text(out, size, pw->pw_name);
        found = true;
        break;
    }
    std::fclose(f);
    return found;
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

void put_name(char* buf, int32_t size, const char* name) {
    size_t n = strnlen(name, static_cast<size_t>(size - 1));
    std::memcpy(buf, name, n);
    buf[n] = 0;
}

// The first non-loopback IPv4 interface address, else 127.0.0.1.
uint32_t local_fallback_address() {
    uint32_t found = htonl(INADDR_LOOPBACK);
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (ifaddrs* ifa = list; ifa != nullptr; ifa = ifa->ifa_next) {
        if (ifa->ifa_addr == nullptr || ifa->ifa_addr->sa_family != AF_INET) continue;
        if ((ifa->ifa_flags & IFF_UP) == 0 || (ifa->ifa_flags & IFF_LOOPBACK) != 0) continue;
        found = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr;
        break;
    }
    ::freeifaddrs(list);
    return found;
}

// The kernel's own name (its record) or the machine's.
bool is_local_name(const char* name) {
    char own[64];
    ostrel_local_name(own, sizeof own);
    if (own[0] != 0 && ::strcasecmp(name, own) == 0) return true;
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 && host[0] != 0 &&
           ::strcasecmp(name, host) == 0;
}

uint8_t resolver_code(int rc) {
    switch (rc) {
        case EAI_AGAIN: return kc_timeout;
        case EAI_FAIL: return kc_bad_response;
        case EAI_MEMORY: return kc_no_resources;
        default: return kc_host_unknown;
    }
}

bool valid_name_buffer(int_regs& regs, const void* buf) {
    if (buf == nullptr || regs.cx <= 0) {
        ostrel_fail(regs, kc_bad_argument);
        return false;
    }
    return true;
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

void op_nametoaddr(int_regs& regs) {
    const auto* name = static_cast<const char*>(regs.ds);
    auto* buf = static_cast<char*>(regs.es);
    if (name == nullptr) return ostrel_fail(regs, kc_bad_argument);
    if (!valid_name_buffer(regs, buf)) return;
    answer found{};
    lookup(name, found);
    if (found.rc == 0) {
        put_name(buf, regs.cx, found.canon);
        if (found.addr == 0) return ostrel_fail(regs, kc_host_unknown);
        regs.value = found.addr;
        return;
    }
    if (!is_local_name(name)) return ostrel_fail(regs, resolver_code(found.rc));
    put_name(buf, regs.cx, name);
    regs.value = local_fallback_address();
}

void op_addrtoname(int_regs& regs) {
    auto* buf = static_cast<char*>(regs.ds);
    if (!valid_name_buffer(regs, buf)) return;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = regs.value;
    char host[NI_MAXHOST];
    int rc = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host,
                           nullptr, 0, NI_NAMEREQD);
    if (rc == 0) {
        put_name(buf, regs.cx, host);
    } else if (regs.value == local_fallback_address()) {
        ostrel_local_name(host, sizeof host);
        put_name(buf, regs.cx, host);
    } else {
        return ostrel_fail(regs, resolver_code(rc));
    }
    regs.ax = 0;
}

}  // namespace platform
