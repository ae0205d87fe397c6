// Reading the definitions file: where it is looked for, and its bytes in one buffer.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/regular_file.h"
#include "snmp/varcvt_index_internal.h"
#include "snmp/varcvt_internal.h"

#ifndef SNMP_VAR_SYSTEM_PATH
#define SNMP_VAR_SYSTEM_PATH "/usr/local/etc/snmp.var"
#endif
// The index that an installation makes of the system-wide file (the configuration folder
// holds only what users edit).
#ifndef SNMP_VAR_SYSTEM_INDEX
#define SNMP_VAR_SYSTEM_INDEX "/usr/local/share/agenttools/snmp.var.idx"
#endif

namespace {

// The system-wide file first, then the one in the current directory.
struct search_places {
    bool overridden = false;
    bool has_first = true;
    bool has_second = true;
    std::string first;
    std::string second;
};
search_places places;
// Read into memory rather than mapped, and parsed without an index (cvt_read_into_memory).
bool into_memory = false;

// Anything but a readable regular file (a folder, a FIFO, a device) counts as missing:
// opened without waiting, checked, and only then read.
int open_place(bool present, const std::string& path, const char* fallback, struct stat* st) {
    if (!present) return -1;
    return platform::open_regular(places.overridden ? path.c_str() : fallback, O_RDONLY, 0, st);
}

// What is not mapped (a pipe, a device, or any file read into memory) is read to its end
// into a buffer that grows from the expected size.
bool read_stream(int fd, size_t expected, const char** text, size_t* len) {
    size_t size = 0;
    size_t room = 0;
    char* buffer = nullptr;
    for (;;) {
        if (size == room) {
            room = room ? room * 2 : std::max<size_t>(expected + 1, 64 * 1024);
            char* bigger = static_cast<char*>(std::realloc(buffer, room));
            if (!bigger) break;
            buffer = bigger;
        }
        ssize_t got = read(fd, buffer + size, room - size);
        if (got <= 0) break;
        size += static_cast<size_t>(got);
    }
    *text = buffer ? buffer : static_cast<char*>(std::malloc(1));
    *len = size;
    return *text != nullptr;
}

}  // namespace

void cvt_use_paths(const char* first, const char* second) {
    places.overridden = true;
    places.has_first = first != nullptr;
    places.has_second = second != nullptr;
    places.first = first ? first : "";
    places.second = second ? second : "";
}

void cvt_default_paths() {
    places = search_places{};
}

void cvt_read_into_memory(bool on) {
    into_memory = on;
}

bool cvt_file_read(const char** text, size_t* len, bool* mapped, bool* indexed) {
    const char* path = places.overridden ? places.first.c_str() : SNMP_VAR_SYSTEM_PATH;
    const char* installed_index = places.overridden ? nullptr : SNMP_VAR_SYSTEM_INDEX;
    struct stat st;
    int fd = open_place(places.has_first, places.first, SNMP_VAR_SYSTEM_PATH, &st);
    if (fd < 0) {
        path = places.overridden ? places.second.c_str() : "snmp.var";
        installed_index = nullptr;
        fd = open_place(places.has_second, places.second, "snmp.var", &st);
    }
    if (fd < 0) return false;
    *mapped = false;
    *indexed = false;
    if (st.st_size > 0 && !into_memory) {
        // An index beside the file (or the installation's of the system-wide file) gives
        // the tree without parsing; only the names are read from the text then, a few
        // pages of it.
        uint64_t size = static_cast<uint64_t>(st.st_size);
        std::string beside = cvt_index_format::index_path(path);
        *indexed = cvt_index_load(beside.c_str(), size, cvt_mtime_of(st)) ||
                   (installed_index && cvt_index_load(installed_index, size, cvt_mtime_of(st)));
        // Mapped, not copied: the pages come straight from the file cache. When all of it
        // is parsed, its pages are mapped at once rather than one fault at a time.
        int populate = *indexed ? 0 : MAP_POPULATE;
        void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | populate,
                        fd, 0);
        if (at != MAP_FAILED) {
            // Through an index only names are read, a few scattered pages (see
            // cvt_index_load).
            if (*indexed) madvise(at, static_cast<size_t>(st.st_size), MADV_RANDOM);
            *text = static_cast<const char*>(at);
            *len = static_cast<size_t>(st.st_size);
            *mapped = true;
        } else if (*indexed) {
            cvt_tree_free();
            *indexed = false;
        }
    }
    bool ok = *mapped || read_stream(fd, static_cast<size_t>(st.st_size), text, len);
    close(fd);
    return ok;
}

void cvt_file_release(const char* text, size_t len, bool mapped) {
    if (mapped) {
        munmap(const_cast<char*>(text), len);
    } else {
        std::free(const_cast<char*>(text));
    }
}
