// The hosts and password files read directly (see hostfiles_internal.h), and the name service
// configuration that says where that gives the same answers. The configuration and the
// hosts file are read line by line straight from a buffer (file_lines.h); the password
// file, read only for the user name, goes through the C library's own entry parser.
#include "platform/hostfiles_internal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/util/c_locale.h"
#include "platform/file_lines.h"

namespace platform {

namespace {

// Room for the password file as it usually is; a larger one is read through stdio.
constexpr size_t small_file = 16384;

// Opens the password file for fgetpwent: a file that fits buf is read with a single read
// and its entries come from memory (no more system calls than open, read and close); a
// larger one is read through stdio. Null when it cannot be opened or is empty, which the
// reader takes alike.
FILE* open_lines(const char* path, char (&buf)[small_file]) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
        ::close(fd);
        return ::fmemopen(buf, static_cast<size_t>(n), "r");
    }
    FILE* f = n > 0 && ::lseek(fd, 0, SEEK_SET) == 0 ? ::fdopen(fd, "r") : nullptr;
    if (f == nullptr) ::close(fd);
    return f;
}

// The white space of the C locale (ascii_space), for the C library's scans: a line may
// be long, and they pass it faster than a loop over its characters.
constexpr char white_space[] = " \t\n\v\f\r";

// Cuts the next field off p: leading white space skipped, the field ends at white space,
// which is overwritten with NUL. Null when none is left.
char* next_field(char*& p) {
    p += std::strspn(p, white_space);
    if (*p == 0) return nullptr;
    char* start = p;
    p += std::strcspn(p, white_space);
    if (*p != 0) *p++ = 0;
    return start;
}

// What follows db ("hosts:" or "passwd:") on a line of the name service configuration
// that names it after its leading blanks; null for other lines (comments among them).
char* after_database(char* line, const char* db) {
    char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    for (; *db != 0; ++p, ++db) {
        if (*p != *db) return nullptr;
    }
    return p;
}

// Looks at the sources of one database's line: p is what follows the database's name.
void note_source(char* p, int& lines, bool& first) {
    if (char* comment = std::strchr(p, '#')) *comment = 0;
    const char* source = next_field(p);
    const char* then = next_field(p);
    ++lines;
    first = source != nullptr && std::strcmp(source, "files") == 0 &&
            (then == nullptr || then[0] != '[');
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

// Whether name is host but for case: the same length, and the same bytes (the usual
// match, compared at once) or the same letters in another case.
bool same_name(const char* name, const char* host, size_t host_len) {
    return std::strlen(name) == host_len &&
           (std::memcmp(name, host, host_len) == 0 || ascii_case_equal_n(name, host, host_len));
}

// Whether the lines of the hosts file that name host (ignoring case) are exactly one;
// then out is its answer: the line's address and first name.
bool hosts_file_line(file_lines& f, const char* host, answer& out) {
    int matches = 0;
    size_t host_len = std::strlen(host);
    char* line = nullptr;
    while (matches <= 1 && (line = next_line(f)) != nullptr) {
        line[std::strcspn(line, "#")] = 0;
        char* p = line;
        const char* address = next_field(p);
        if (address == nullptr) continue;
        const char* first = next_field(p);
        const char* name = first;
        while (name != nullptr && !same_name(name, host, host_len)) name = next_field(p);
        // The address is read only on a line that names host: most lines do not.
        uint32_t addr = 0;
        if (name == nullptr || !hosts_address(address, addr)) continue;
        if (++matches == 1) {
            out = answer{0, addr, {}};
            put_text(out.canon, sizeof out.canon, first);
        }
    }
    return matches == 1;
}

}  // namespace

files_first read_files_first() {
    return read_files_first_from("/etc/nsswitch.conf");
}

files_first read_files_first_from(const char* path) {
    file_lines f(path);
    return read_files_first_in(f);
}

files_first read_files_first_in(file_lines& f) {
    int host_lines = 0, passwd_lines = 0;
    bool hosts = false, passwd = false;
    while (char* line = next_line(f)) {
        if (char* p = after_database(line, "hosts:")) note_source(p, host_lines, hosts);
        if (char* p = after_database(line, "passwd:")) note_source(p, passwd_lines, passwd);
    }
    return files_first{host_lines == 1 && hosts, passwd_lines == 1 && passwd};
}

bool hosts_file_answer(const char* host, answer& out) {
    return hosts_file_answer_from("/etc/hosts", host, out);
}

namespace {

// Names the resolver answers itself: empty, IPv6 or numeric IPv4.
bool resolver_own(const char* host) {
    in_addr numeric{};
    return host[0] == 0 || std::strchr(host, ':') != nullptr || ::inet_aton(host, &numeric) != 0;
}

}  // namespace

bool hosts_file_answer_from(const char* path, const char* host, answer& out) {
    if (resolver_own(host)) return false;
    file_lines f(path);
    return hosts_file_line(f, host, out);
}

bool hosts_file_answer_in(file_lines& f, const char* host, answer& out) {
    return !resolver_own(host) && hosts_file_line(f, host, out);
}

bool passwd_file_name(uid_t uid, char* out, int32_t size) {
    char buf[small_file];
    FILE* f = open_lines("/etc/passwd", buf);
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

}  // namespace platform
