#include "platform/util/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

int open_regular(const char* path, int flags, mode_t mode, struct stat* info_out) {
    // O_NONBLOCK keeps the open itself from waiting (a FIFO without a writer); it stays set,
    // as Linux ignores it for a regular file's reads, writes and mappings.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    if (info_out) *info_out = info;
    return fd;
}

}  // namespace platform
