// Host, domain and user names from the kernel's configuration record, cached once read.
// The cache holds the record's first bytes, as far as the fields asked for so far reach:
// a name's read leaves the fields after it unread (the kernel fills a field from the host
// only when a read reaches it), and a write back first reads the record whole.
#include <cstdlib>
#include <cstring>
#include <new>

#include "net/kernel_binding.h"
#include "net/nperror.h"
#include "net/socket.h"
#include "net/test_reset.h"

namespace net {

namespace {

constexpr size_t host_field = ostrel::config_host_name;
constexpr size_t domain_field = ostrel::config_domain_name;
constexpr size_t user_field = ostrel::config_user_name;
constexpr size_t name_field_size = ostrel::config_name_size;
constexpr size_t user_field_size = ostrel::config_user_size;

uint8_t* ipc_record = nullptr;
size_t ipc_cached = 0;  // bytes of ipc_record read so far
char user_name[user_field_size + 1];

char* field(size_t offset) {
    return reinterpret_cast<char*>(ipc_record + offset);
}

// Caches the record at least through byte end - 1; 0, or -1 as get_ipc fails. Bytes
// already cached stay as they are (as read, or as set since).
int16_t ipc_through(size_t end) {
    if (ipc_record != nullptr && ipc_cached >= end) return 0;
    if (ipc_record == nullptr) {
        ipc_record = new (std::nothrow) uint8_t[ostrel::config_size];
        if (ipc_record == nullptr) {
            net_errno = NET_ENOBUFS;
            return -1;
        }
        ipc_cached = 0;
    }
    uint8_t head[ostrel::config_size];
    if (!get_ipconfig_head(head, static_cast<int32_t>(end))) {
        nperror("get_ipc: get_ipconfig");
        net_errno = -1;
        if (ipc_cached == 0) {  // nothing read: the next call starts afresh
            delete[] ipc_record;
            ipc_record = nullptr;
        }
        return -1;
    }
    std::memcpy(ipc_record + ipc_cached, head + ipc_cached, end - ipc_cached);
    ipc_cached = end;
    return 0;
}

// Bounded copy of a name field: at most length bytes, NUL-filled when shorter.
int16_t copy_name(size_t offset, char* buffer, int16_t length) {
    if (ipc_through(offset + name_field_size) != 0) return -1;
    if (length < 0 || (buffer == nullptr && length > 0)) {
        net_errno = buffer == nullptr ? NET_EFAULT : NET_EINVAL;
        return -1;
    }
    size_t n = strnlen(field(offset), name_field_size);
    size_t room = static_cast<size_t>(length);
    size_t copied = n < room ? n : room;
    if (copied > 0) std::memcpy(buffer, field(offset), copied);
    if (copied < room) std::memset(buffer + copied, 0, room - copied);
    return static_cast<int16_t>(copied);
}

// The record goes back whole, every byte but the name's as it was read: so it is read whole
// first.
int16_t set_name(size_t offset, const char* name, const char* failure) {
    if (get_ipc() != 0) return -1;
    if (name == nullptr) {
        net_errno = NET_EFAULT;
        return -1;
    }
    std::strncpy(field(offset), name, name_field_size);
    field(offset)[name_field_size - 1] = 0;
    if (!set_ipconfig(ipc_record)) {
        nperror(failure);
        net_errno = -1;
        return -1;
    }
    return static_cast<int16_t>(std::strlen(field(offset)));
}

}  // namespace

int16_t get_ipc() {
    return ipc_through(ostrel::config_size);
}

int16_t gethostname(char* buffer, int16_t length) {
    return copy_name(host_field, buffer, length);
}

int16_t getdomainname(char* buffer, int16_t length) {
    return copy_name(domain_field, buffer, length);
}

int16_t sethostname(const char* name) {
    return set_name(host_field, name, "sethostname: set_ipconfig");
}

int16_t setdomainname(const char* name) {
    return set_name(domain_field, name, "setdomainname: set_ipconfig");
}

char* get_user_name() {
    const char* source = std::getenv("USER");
    if (source == nullptr) {
        if (ipc_through(user_field + user_field_size) != 0) return nullptr;
        source = field(user_field);
    }
    size_t n = strnlen(source, user_field_size);
    std::memcpy(user_name, source, n);
    user_name[n] = 0;
    return user_name;
}

void reset_names() {
    delete[] ipc_record;
    ipc_record = nullptr;
    ipc_cached = 0;
}

}  // namespace net
