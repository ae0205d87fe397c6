// lookup_address: a host name's addresses in either family through the kernel's name
// service.
#include <cstring>

#include "net/kernel_binding.h"
#include "net/socket.h"

namespace net {

int16_t lookup_address(const char* name, int16_t family, address_list* out) {
    if (name == nullptr || out == nullptr ||
        (family != 0 && family != family_inet && family != family_inet6)) {
        net_errno = NET_EINVAL;
        return -1;
    }
    int16_t kfamily = family == family_inet    ? ostrel::lookup_inet
                      : family == family_inet6 ? ostrel::lookup_inet6
                                               : ostrel::lookup_any;
    ostrel::host_address found[address_list_max];
    int16_t n = net_lookup(name, kfamily, found, address_list_max);
    if (n < 0) {
        net_errno = -1;
        return -1;
    }
    if (n > address_list_max) n = address_list_max;
    *out = address_list{};
    for (int16_t i = 0; i < n; ++i) {
        resolved_address& a = out->entries[out->count];
        if (found[i].family == ostrel::lookup_inet) {
            a.family = family_inet;
            std::memcpy(&a.addr4, found[i].addr, sizeof a.addr4);
        } else if (found[i].family == ostrel::lookup_inet6) {
            a.family = family_inet6;
            std::memcpy(a.addr6, found[i].addr, sizeof a.addr6);
            a.scope_id = found[i].scope_id;
        } else {
            continue;
        }
        ++out->count;
    }
    if (out->count == 0) {
        kernel_error = ostrel::kc_host_unknown;
        net_errno = -1;
        return -1;
    }
    return out->count;
}

}  // namespace net
