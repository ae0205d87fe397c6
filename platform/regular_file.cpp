#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

int open_regular(const char* path, int flags, mode_t mode) {
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    int now = fcntl(fd, F_GETFL);
    if (now == -1 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) == -1) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace platform
