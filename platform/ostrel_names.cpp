// The kernel's host lookups through the host's resolver, and IPv6 scopes by interface. The local host's name always
// resolves, so that a machine without a hosts entry for itself still works; its lookup
// takes the answer that the configuration record's domain fill got (resolver_internal.h),
// or else reads the hosts file as that fill does.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/util/c_locale.h"
#include "platform/ostrel_internal.h"
#include "platform/resolver_internal.h"

namespace platform {

namespace {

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
    if (own[0] != 0 && ascii_case_equal(name, own)) return true;
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 && host[0] != 0 &&
           ascii_case_equal(name, host);
}

// The resolver's answer for name; for the kernel's own name, as the record's fill finds it.
void find_answer(const char* name, answer& out) {
    char own[64];
    ostrel_local_name(own, sizeof own);
    if (own[0] != 0 && std::strcmp(name, own) == 0) return local_name_answer(name, out);
    resolve(name, out);
}

uint8_t resolver_code(int rc) {
    switch (rc) {
    case EAI_AGAIN: return ostrel::kc_timeout;
    case EAI_FAIL: return ostrel::kc_bad_response;
    case EAI_MEMORY: return ostrel::kc_no_resources;
    default: return ostrel::kc_host_unknown;
    }
}

bool valid_name_buffer(int_regs& regs, const void* buf) {
    if (buf == nullptr || regs.cx <= 0) {
        ostrel_fail(regs, ostrel::kc_bad_argument);
        return false;
    }
    return true;
}

}  // namespace

void op_nametoaddr(int_regs& regs) {
    const auto* name = static_cast<const char*>(regs.ds);
    auto* buf = static_cast<char*>(regs.es);
    if (name == nullptr) return ostrel_fail(regs, ostrel::kc_bad_argument);
    if (!valid_name_buffer(regs, buf)) return;
    answer found{};
    if (!take_kept_answer(name, found)) find_answer(name, found);
    if (found.rc == 0) {
        put_name(buf, regs.cx, found.canon);
        if (found.addr == 0) return ostrel_fail(regs, ostrel::kc_host_unknown);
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

// Both families at once or one of them; no special case for the local name (that is
// fn_nametoaddr's, for IPv4 only).
void op_lookup(int_regs& regs) {
    const auto* name = static_cast<const char*>(regs.ds);
    auto* out = static_cast<ostrel::host_address*>(regs.es);
    if (name == nullptr || out == nullptr || regs.cx <= 0) {
        return ostrel_fail(regs, ostrel::kc_bad_argument);
    }
    if (regs.dx != ostrel::lookup_any && regs.dx != ostrel::lookup_inet &&
        regs.dx != ostrel::lookup_inet6) {
        return ostrel_fail(regs, ostrel::kc_bad_argument);
    }
    int32_t count = 0;
    int rc = resolve_all(name, static_cast<int16_t>(regs.dx), out, regs.cx, count);
    if (rc != 0) return ostrel_fail(regs, resolver_code(rc));
    regs.ax = count;
}

void op_scope(int_regs& regs) {
    const auto* name = static_cast<const char*>(regs.ds);
    if (name == nullptr || name[0] == 0) return ostrel_fail(regs, ostrel::kc_bad_argument);
    unsigned index = 0;
    bool numeric = true;
    for (const char* p = name; *p != 0 && numeric; ++p) {
        numeric = *p >= '0' && *p <= '9' && index <= 0xFFFFFFFu;
        if (numeric) index = index * 10u + static_cast<unsigned>(*p - '0');
    }
    char known[IF_NAMESIZE];
    if (!numeric) {
        index = ::if_nametoindex(name);
    } else if (index != 0 && ::if_indextoname(index, known) == nullptr) {
        index = 0;
    }
    if (index == 0) return ostrel_fail(regs, ostrel::kc_no_address);
    regs.value = index;
    regs.ax = 0;
}

}  // namespace platform
