// DOS file handles on the host, with "$ipcust", the kernel's configuration device.
// Device handles are numbered above every descriptor the host can hand out, so that a
// handle can never be that of a host file, without holding a host descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/util/c_locale.h"
#include "platform/dos.h"
#include "platform/ostrel.h"
#include "platform/test_reset.h"

namespace platform {

namespace {

struct device_handle {
    int fd;  // the handle, -1 when the slot is free
    int mode;
    int32_t pos;
    uint16_t info;
};

constexpr int max_device_handles = 8;
device_handle devices[max_device_handles] = {
    {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0},
    {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0},
};
bool ipcust_absent = false;
int32_t ipcust_limit = -1;

constexpr uint16_t info_char_device = 0x80;

// Host descriptors stay below the kernel's largest descriptor table (fs.nr_open, at most
// 2147483584 on Linux): device handles start there.
constexpr int first_device_handle = 2147483584;

device_handle* device_of(int handle) {
    if (handle < 0) return nullptr;
    for (device_handle& d : devices) {
        if (d.fd == handle) return &d;
    }
    return nullptr;
}

int open_device(int mode) {
    if (ipcust_absent) return -1;
    for (int i = 0; i < max_device_handles; ++i) {
        device_handle& d = devices[i];
        if (d.fd >= 0) continue;
        d = device_handle{first_device_handle + i, mode, 0, info_char_device};
        return d.fd;
    }
    errno = EMFILE;
    return -1;
}

// Bytes the device moves in one transfer starting at pos.
int32_t device_span(const device_handle& d, int32_t len) {
    int32_t n = ostrel::config_size - d.pos;
    if (len < n) n = len;
    if (ipcust_limit >= 0 && ipcust_limit < n) n = ipcust_limit;
    return n < 0 ? 0 : n;
}

bool usable(int handle, const void* buf, int32_t len) {
    if (len < 0 || (buf == nullptr && len > 0) || ostrel_owns_fd(handle)) {
        errno = EBADF;
        return false;
    }
    return true;
}

}  // namespace

int dos_open(const char* name, int mode) {
    if (name == nullptr || mode < 0 || mode > 2) {
        errno = EINVAL;
        return -1;
    }
    if (ascii_case_equal(name, ostrel::config_device)) return open_device(mode);
    static const int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    return ::open(name, modes[mode] | O_CLOEXEC);
}

int dos_ioctl_get_info(int handle, uint16_t& info) {
    if (const device_handle* d = device_of(handle)) {
        info = d->info;
        return 0;
    }
    if (handle < 0 || ostrel_owns_fd(handle) || ::fcntl(handle, F_GETFD) < 0) return -1;
    info = 0;
    return 0;
}

int dos_ioctl_set_info(int handle, uint16_t info) {
    device_handle* d = device_of(handle);
    if (d == nullptr) return -1;
    d->info = static_cast<uint16_t>((info & 0x00FF) | info_char_device);
    return 0;
}

int dos_ioctl_write(int handle, const void* data, int32_t len) {
    if (device_of(handle) == nullptr || len < 0 || (data == nullptr && len > 0)) return -1;
    return len;  // the device takes control strings and ignores them
}

int32_t dos_read(int handle, void* buf, int32_t len) {
    if (!usable(handle, buf, len)) return -1;
    device_handle* d = device_of(handle);
    if (d == nullptr) return static_cast<int32_t>(::read(handle, buf, static_cast<size_t>(len)));
    if (d->mode == 1) return -1;
    int32_t n = device_span(*d, len);
    uint8_t* rec = ostrel_ipconfig(d->pos, d->pos + n);
    if (n > 0) std::memcpy(buf, rec + d->pos, static_cast<size_t>(n));
    d->pos += n;
    return n;
}

int32_t dos_write(int handle, const void* buf, int32_t len) {
    if (!usable(handle, buf, len)) return -1;
    device_handle* d = device_of(handle);
    if (d == nullptr) return static_cast<int32_t>(::write(handle, buf, static_cast<size_t>(len)));
    if (d->mode == 0) return -1;
    int32_t n = device_span(*d, len);
    // The fields written are filled first: the bytes of a field that the write leaves keep
    // the host's values, and no later read fills over what was written.
    uint8_t* rec = ostrel_ipconfig(d->pos, d->pos + n);
    if (n > 0) std::memcpy(rec + d->pos, buf, static_cast<size_t>(n));
    d->pos += n;
    return n;
}

int dos_close(int handle) {
    if (device_handle* d = device_of(handle)) {
        d->fd = -1;
        return 0;
    }
    if (ostrel_owns_fd(handle)) {
        errno = EBADF;
        return -1;
    }
    return ::close(handle);
}

void ipcust_set_absent(bool absent) {
    ipcust_absent = absent;
}

void ipcust_set_limit(int32_t limit) {
    ipcust_limit = limit;
}

void reset_devices() {
    for (device_handle& d : devices) {
        d = device_handle{-1, 0, 0, 0};
    }
    ipcust_absent = false;
    ipcust_limit = -1;
}

}  // namespace platform
