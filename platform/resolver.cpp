// The host resolver's answers, and the kept answer for the local name (see resolver_internal.h).
#include "platform/resolver_internal.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/test_reset.h"

namespace platform {

void put_text(char* field, int32_t size, const char* text) {
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    std::memcpy(field, text, n);
    field[n] = 0;
}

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

namespace {

// The record of one resolver address; false for another family.
bool take_address(const addrinfo& ai, ostrel::host_address& out) {
    out = ostrel::host_address{};
    if (ai.ai_family == AF_INET && ai.ai_addrlen >= sizeof(sockaddr_in)) {
        out.family = ostrel::lookup_inet;
        std::memcpy(out.addr, &reinterpret_cast<const sockaddr_in*>(ai.ai_addr)->sin_addr, 4);
        return true;
    }
    if (ai.ai_family == AF_INET6 && ai.ai_addrlen >= sizeof(sockaddr_in6)) {
        const auto* sa = reinterpret_cast<const sockaddr_in6*>(ai.ai_addr);
        out.family = ostrel::lookup_inet6;
        std::memcpy(out.addr, &sa->sin6_addr, sizeof out.addr);
        out.scope_id = sa->sin6_scope_id;
        return true;
    }
    return false;
}

bool listed(const ostrel::host_address* list, int32_t count, const ostrel::host_address& a) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].family == a.family && list[i].scope_id == a.scope_id &&
            std::memcmp(list[i].addr, a.addr, sizeof a.addr) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int resolve_all(const char* name, int16_t family, ostrel::host_address* out, int32_t max,
                int32_t& count) {
    count = 0;
    if (name[0] == 0) return EAI_NONAME;
    addrinfo hints{};
    hints.ai_family = family == ostrel::lookup_inet    ? AF_INET
                      : family == ostrel::lookup_inet6 ? AF_INET6
                                                       : AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(name, nullptr, &hints, &res);
    if (rc != 0) return rc;
    for (const addrinfo* ai = res; ai != nullptr && count < max; ai = ai->ai_next) {
        ostrel::host_address a{};
        if (take_address(*ai, a) && !listed(out, count, a)) out[count++] = a;
    }
    ::freeaddrinfo(res);
    return count > 0 ? 0 : EAI_NONAME;
}

namespace {

// The answer the record's fill got for the local name, kept for the one lookup of that
// name that follows within a second. Failures are not kept: the next lookup asks again.
struct kept_answer {
    bool held;
    int64_t second;
    char name[256];
    answer found;
};
kept_answer local_answer;

}  // namespace

void keep_answer(const char* name, const answer& found) {
    local_answer.held = true;
    local_answer.second = clock_seconds();
    put_text(local_answer.name, sizeof local_answer.name, name);
    local_answer.found = found;
}

bool take_kept_answer(const char* name, answer& out) {
    bool fresh = local_answer.held && std::strcmp(local_answer.name, name) == 0 &&
                 clock_seconds() - local_answer.second <= 1;
    local_answer.held = false;
    if (fresh) out = local_answer.found;
    return fresh;
}

void reset_kept_answer() {
    local_answer.held = false;
}

}  // namespace platform
