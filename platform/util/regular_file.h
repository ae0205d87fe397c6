// Opening a file that must be a regular file (definitions, history).
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Opens path with flags (O_RDONLY, or O_RDWR with O_CREAT and mode) only when it names a
// regular file. The open itself never waits (a FIFO without a writer, a device); anything
// that is not a regular file (a folder, a FIFO, /dev/zero) is closed again and gives -1
// with errno EINVAL. The descriptor returned carries O_NONBLOCK, which changes nothing for
// a regular file (its reads, writes and mappings wait as usual), and closes on exec.
// With info, the file's status is stored there (no second fstat for the caller).
int open_regular(const char* path, int flags, mode_t mode = 0, struct stat* info = nullptr);

}  // namespace platform
