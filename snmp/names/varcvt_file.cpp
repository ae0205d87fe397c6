// Reading the definitions file: where it is looked for, and its bytes in one buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/util/regular_file.h"
#include "snmp/names/varcvt_index_internal.h"
#include "snmp/names/varcvt_internal.h"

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
// The index or the text read whole at the load (cvt_read_into_memory).
bool into_memory = false;

// Anything but a readable regular file (a folder, a FIFO, a device) counts as missing:
// opened without waiting, checked, and only then read.
int open_place(bool present, const std::string& path, const char* fallback, struct stat* st) {
    if (!present) return -1;
    return platform::open_regular(places.overridden ? path.c_str() : fallback, O_RDONLY, 0, st);
}

// The path of the text that the index taken stood for, to read it when the index is
// doubted; or, for an index loaded from memory (cvt_load_index_bytes), the text itself.
std::string indexed_text;
bool text_in_memory = false;

// The text read into a whole buffer (cvt_alloc_whole), and that buffer's size, for its
// release.
char* whole_text = nullptr;
size_t whole_size = 0;

// A stream (a pipe, a device) is read to its end into a buffer that grows from the
// expected size.
bool read_stream(int fd, size_t expected, const char** text, size_t* len) {
    // A regular file's size is known: its whole buffer is made at once (its pages made with
    // it, which costs less than a fault for each as the read fills them), and taken as it
    // is unless the file grew meanwhile. One such buffer at a time (see cvt_file_release).
    if (expected > 0 && whole_text == nullptr) {
        char* whole = cvt_alloc_whole(expected + 1, true);
        if (whole != nullptr) {
            size_t got = 0;
            while (got <= expected) {
                ssize_t n = read(fd, whole + got, expected + 1 - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            if (got <= expected) {
                whole_text = whole;
                whole_size = expected + 1;
                *text = whole;
                *len = got;
                return true;
            }
            cvt_release_whole(whole, expected + 1);  // it grew: read it as a stream
            if (lseek(fd, 0, SEEK_SET) != 0) return false;
        }
    }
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
    text_in_memory = false;
    indexed_text.clear();
}

void cvt_read_into_memory(bool on) {
    into_memory = on;
}

bool cvt_file_read(const char** text, size_t* len, bool* owned, bool* indexed) {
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
    *indexed = false;
    if (st.st_size > 0) {
        // An index beside the file (or the installation's of the system-wide file) gives
        // the tree and its names without reading the text.
        uint64_t size = static_cast<uint64_t>(st.st_size);
        std::string beside = cvt_index_format::index_path(path);
        *indexed = cvt_index_load(beside.c_str(), size, cvt_mtime_of(st), into_memory) ||
                   (installed_index &&
                    cvt_index_load(installed_index, size, cvt_mtime_of(st), into_memory));
    }
    if (*indexed) {
        close(fd);
        indexed_text = path;
        text_in_memory = false;
        *owned = false;
        return true;
    }
    *owned = true;
    bool ok = read_stream(fd, static_cast<size_t>(st.st_size), text, len);
    close(fd);
    return ok;
}

void cvt_file_keep_text(const char* text, size_t len) {
    indexed_text.assign(text, len);
    text_in_memory = true;
}

bool cvt_file_read_text_again(const char** text, size_t* len) {
    if (text_in_memory) {
        char* copy = static_cast<char*>(std::malloc(indexed_text.size() + 1));
        if (!copy) return false;
        std::memcpy(copy, indexed_text.data(), indexed_text.size());
        *text = copy;
        *len = indexed_text.size();
        return true;
    }
    struct stat st;
    int fd = platform::open_regular(indexed_text.c_str(), O_RDONLY, 0, &st);
    if (fd < 0) return false;
    bool ok = read_stream(fd, static_cast<size_t>(st.st_size), text, len);
    close(fd);
    return ok;
}

void cvt_file_release(const char* text, size_t /*len*/, bool owned) {
    if (!owned) return;
    if (text != nullptr && text == whole_text) {
        cvt_release_whole(whole_text, whole_size);
        whole_text = nullptr;
        return;
    }
    std::free(const_cast<char*>(text));
}
