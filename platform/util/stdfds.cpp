#include "platform/util/stdfds.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is fd itself, as the ones below it are open.
        int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got >= 0 && got != fd) close(got);
    }
}

}  // namespace platform
