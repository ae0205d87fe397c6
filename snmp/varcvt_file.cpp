// Reading the definitions file: where it is looked for, and DOS text conventions.
#include <string>
#include "snmp/varcvt_internal.h"

#ifndef SNMP_VAR_SYSTEM_PATH
#define SNMP_VAR_SYSTEM_PATH "/usr/local/etc/snmp.var"
#endif

namespace {

constexpr int CTRL_Z = 0x1A;

// The system-wide file first, then the one in the current directory.
struct search_places {
    bool overridden = false;
    bool has_first = true;
    bool has_second = true;
    std::string first;
    std::string second;
};
search_places places;

// The stream's own buffer, large enough that a definitions file of usual size arrives in
// one read. Only one definitions file is open at a time; should a second be opened
// meanwhile, it gets a buffer of the C library's choosing.
unsigned char stream_buffer[64 * 1024];
FILE* buffer_owner = nullptr;

FILE* open_place(bool present, const std::string& path, const char* fallback) {
    if (!present) {
        return nullptr;
    }
    FILE* fp = std::fopen(places.overridden ? path.c_str() : fallback, "rb");
    if (fp != nullptr && buffer_owner == nullptr &&
        std::setvbuf(fp, reinterpret_cast<char*>(stream_buffer), _IOFBF, sizeof stream_buffer) ==
            0) {
        buffer_owner = fp;
    }
    return fp;
}

// The next octet of the file, or EOF.
int next_octet(cvt_file* file) {
    if (file->pos == file->len) {
        file->len = std::fread(file->chunk, 1, sizeof file->chunk, file->fp);
        file->pos = 0;
        if (file->len == 0) {
            return EOF;
        }
    }
    return file->chunk[file->pos++];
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

bool cvt_file_open(cvt_file* file) {
    file->pos = 0;
    file->len = 0;
    file->held = CVT_NOTHING_HELD;
    file->ended = false;
    file->fp = open_place(places.has_first, places.first, SNMP_VAR_SYSTEM_PATH);
    if (!file->fp) {
        file->fp = open_place(places.has_second, places.second, "snmp.var");
    }
    return file->fp != nullptr;
}

int cvt_file_get(cvt_file* file) {
    // Most characters are neither carriage return nor Ctrl-Z and are already read ahead.
    if (file->pos < file->len && file->held == CVT_NOTHING_HELD) {
        int c = file->chunk[file->pos];
        if (c != '\r' && c != CTRL_Z) {
            ++file->pos;
            return c;
        }
    }
    if (file->ended) {
        return EOF;
    }
    int c = file->held;
    file->held = CVT_NOTHING_HELD;
    if (c == CVT_NOTHING_HELD) {
        c = next_octet(file);
    }
    if (c == '\r') {
        // Look one character ahead: the pair CR LF reads as one newline.
        int next = next_octet(file);
        if (next == '\n') {
            return '\n';
        }
        file->held = next;
    }
    if (c == EOF || c == CTRL_Z) {
        file->ended = true;
        file->pos = file->len;  // nothing read ahead is handed out any more
        return EOF;
    }
    return c;
}

void cvt_file_close(cvt_file* file) {
    if (file->fp) {
        if (buffer_owner == file->fp) {
            buffer_owner = nullptr;
        }
        std::fclose(file->fp);
        file->fp = nullptr;
    }
}
