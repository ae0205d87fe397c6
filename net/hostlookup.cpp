// Host lookups through the kernel's resolver, into one static host entry.
#include "net/hostlookup.h"

#include <cstring>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "net/test_reset.h"

namespace net {

uint32_t (*resolve_name)(const char*, char*, int16_t) = net_nametoaddr;
int16_t (*resolve_addr)(uint32_t, char*, int16_t) = net_addrtoname;

namespace {

// Both lookups share these statics, so a later call can overwrite the entry an earlier one
// returned; callers copy what must outlast it.
char name_buffer[host_name_size];
uint32_t address_slot;
char* no_aliases[1] = {nullptr};
hostent host_entry;

hostent* fill_entry() {
    name_buffer[host_name_size - 1] = 0;  // whatever the resolver wrote, it ends here
    host_entry.h_name = name_buffer;
    host_entry.h_aliases = no_aliases;
    host_entry.h_addrtype = family_inet;
    host_entry.h_length = 4;
    host_entry.h_addr = reinterpret_cast<char*>(&address_slot);
    return &host_entry;
}

}  // namespace

hostent* gethostbyname(const char* name) {
    address_slot = resolve_name(name, name_buffer, host_name_size);
    if (address_slot == 0) return nullptr;
    return fill_entry();
}

hostent* gethostbyaddr(uint32_t address) {
    if (resolve_addr(address, name_buffer, host_name_size) != 0) return nullptr;
    // Stored only after success, so a failed reverse lookup leaves the previous entry's address as
    // it was.
    address_slot = address;
    return fill_entry();
}

void reset_resolvers() {
    resolve_name = net_nametoaddr;
    resolve_addr = net_addrtoname;
}

}  // namespace net
