// Whole buffers for the definitions file and its index: allocated when small, anonymous
// mappings when large, and a file read into one whole.
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include "snmp/names/varcvt_internal.h"

namespace {

// Buffers smaller than this are allocated, larger ones anonymous mappings.
constexpr size_t SMALL_WHOLE = 64 * 1024;

}  // namespace

char* cvt_alloc_whole(size_t size, bool populate) {
    if (size < SMALL_WHOLE) return static_cast<char*>(std::malloc(size > 0 ? size : 1));
    // For a whole read the pages are made at once, which costs less than a fault for each
    // as the read fills them; otherwise each page costs nothing until it is filled.
    void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<char*>(at);
}

void cvt_release_whole(char* bytes, size_t size) {
    if (!bytes) return;
    if (size < SMALL_WHOLE) {
        std::free(bytes);
    } else {
        munmap(bytes, size);
    }
}

bool cvt_read_whole(int fd, size_t size, char** bytes) {
    // Read, not mapped: a file cut short under a mapping faults on its lost pages.
    char* buffer = cvt_alloc_whole(size, true);
    if (!buffer) return false;
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    if (done < size) {
        cvt_release_whole(buffer, size);
        return false;
    }
    *bytes = buffer;
    return true;
}
