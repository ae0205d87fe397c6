// The configuration record through the kernel's character device (ostrel::config_device).
#include "net/kernel_binding.h"
#include "platform/dos.h"

namespace net {

namespace {

// Opens the device in raw mode and sends it the empty control string; -1 on failure.
int open_device(int mode) {
    int h = platform::dos_open(ostrel::config_device, mode);
    if (h < 0) return -1;
    uint16_t info = 0;
    platform::dos_ioctl_get_info(h, info);
    info = static_cast<uint16_t>((info | 0x20) & 0x00FF);
    platform::dos_ioctl_set_info(h, info);
    platform::dos_ioctl_write(h, "", 0);
    return h;
}

}  // namespace

bool get_ipconfig(uint8_t* area) {
    return get_ipconfig_head(area, ostrel::config_size);
}

bool get_ipconfig_head(uint8_t* area, int32_t size) {
    int h = open_device(0);
    if (h < 0) return false;
    int32_t n = platform::dos_read(h, area, size);
    platform::dos_close(h);
    return n == size;
}

bool set_ipconfig(const uint8_t* area) {
    int h = open_device(1);
    if (h < 0) return false;
    int32_t n = platform::dos_write(h, area, ostrel::config_size);
    platform::dos_close(h);
    return n == ostrel::config_size;
}

}  // namespace net
