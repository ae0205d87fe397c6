#include "shell/terminal_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstring>
#include "platform/util/regular_file.h"
#include "shell/lineio.h"

namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Keeps the last HISTORY_KEEP entries of lines.
void keep_last(std::vector<std::string>* lines) {
    if (lines->size() > HISTORY_KEEP) lines->erase(lines->begin(), lines->end() - HISTORY_KEEP);
}

// Reads one line of the file into *line; false at the end. A line that is too long or
// holds a zero byte is consumed and reported as *usable false.
bool next_file_line(FILE* fp, std::string* line, bool* usable) {
    line->clear();
    *usable = true;
    int c = std::getc(fp);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(fp)) {
        if (c == '\0' || line->size() == LINE_MAX_CHARS)
            *usable = false;
        else if (*usable)
            line->push_back(static_cast<char>(c));
    }
    return true;
}

bool write_line(int fd, const std::string& line) {
    char newline = '\n';
    iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {&newline, 1}};
    ssize_t want = static_cast<ssize_t>(line.size() + 1);
    return writev(fd, parts, 2) == want;
}

// Writes lines[first..] to fd.
bool write_lines(int fd, const std::vector<std::string>& lines, std::size_t first) {
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (!write_line(fd, lines[i])) return false;
    }
    return true;
}

// Takes the lock (LOCK_EX or LOCK_SH) on the history file, waiting for another shell to
// finish its save, but a bounded time only: a lock held for ever elsewhere must not keep
// this shell from starting or from ending. System calls only.
bool lock_history(int fd, int how) {
    constexpr int tries = 250;  // 20 ms apart: 5 seconds
    for (int i = 0; i < tries; ++i) {
        if (flock(fd, how | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Room for the copy that trims the file; static, as saving may run on the way out of a
// signal handler.
char trim_buffer[64 * 1024];

// Where the last HISTORY_KEEP lines of the file (size bytes, ending in a newline) begin,
// found by reading backwards from the end; 0 when it holds no more. -1 on a failure.
off_t start_of_kept(int fd, off_t size) {
    std::size_t newlines = 0;
    off_t end = size - 1;  // the newline that ends the last line is not counted
    while (end > 0) {
        constexpr off_t room = static_cast<off_t>(sizeof trim_buffer);
        off_t begin = end > room ? end - room : 0;
        ssize_t got = pread(fd, trim_buffer, static_cast<std::size_t>(end - begin), begin);
        if (got != end - begin) return -1;
        for (off_t i = got - 1; i >= 0; --i) {
            if (trim_buffer[i] == '\n' && ++newlines == HISTORY_KEEP) return begin + i + 1;
        }
        end = begin;
    }
    return 0;
}

// Cuts the file back to its last HISTORY_KEEP lines, moving them to the front in place
// (so that the lock held on the file stays with it).
bool trim(int fd) {
    off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0) return size == 0;
    off_t from = start_of_kept(fd, size);
    if (from <= 0) return from == 0;
    off_t to = 0;
    for (off_t at = from; at < size;) {
        ssize_t got = pread(fd, trim_buffer, sizeof trim_buffer, at);
        if (got <= 0 || pwrite(fd, trim_buffer, static_cast<std::size_t>(got), to) != got)
            return false;
        at += got;
        to += got;
    }
    return ftruncate(fd, to) == 0;
}

// Appends this run's last HISTORY_KEEP lines and trims the file, both under one lock, so
// that the lines of a session that ended meanwhile stay (in the order the sessions ended).
bool append_and_trim(const history_file* h) {
    int fd = platform::open_regular(h->path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return false;
    bool ok = lock_history(fd, LOCK_EX);
    std::size_t first = h->added.size() > HISTORY_KEEP ? h->added.size() - HISTORY_KEEP : 0;
    off_t size = ok ? lseek(fd, 0, SEEK_END) : -1;
    // A last line without its newline (written by something else) is ended first.
    char last = '\n';
    if (size > 0 && pread(fd, &last, 1, size - 1) != 1) size = -1;
    ok = size >= 0 && (last == '\n' || write(fd, "\n", 1) == 1) &&
         write_lines(fd, h->added, first) && trim(fd);
    return close(fd) == 0 && ok;  // the close releases the lock
}

// The history file, its last HISTORY_READ_MAX bytes at most (from a line's start), under
// a shared lock; null when it is missing or no regular file.
FILE* open_for_load(const std::string& path) {
    int fd = platform::open_regular(path.c_str(), O_RDONLY);
    if (fd < 0) return nullptr;
    FILE* fp = fdopen(fd, "r");
    if (!fp) {
        close(fd);
        return nullptr;
    }
    lock_history(fd, LOCK_SH);  // read all the same when it stays taken
    off_t size = lseek(fd, 0, SEEK_END);
    off_t from = size > HISTORY_READ_MAX ? size - HISTORY_READ_MAX - 1 : 0;
    if (size < 0 || fseeko(fp, from, SEEK_SET) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    // Begun inside a line: the rest of it is passed over (a newline just before the
    // window is that line).
    if (from > 0) {
        int c;
        while ((c = std::getc(fp)) != EOF && c != '\n') {}
    }
    return fp;
}

}  // namespace

bool history_path(const char* home, std::string* path) {
    path->clear();
    if (!home || home[0] == '\0') return false;
    struct stat info;
    if (stat(home, &info) != 0 || !S_ISDIR(info.st_mode) || access(home, W_OK) != 0) return false;
    *path = home;
    if (path->back() != '/') path->push_back('/');
    path->append(HISTORY_NAME);
    return true;
}

void history_load(history_file* h) {
    h->loaded.clear();
    h->file_lines = 0;
    if (h->path.empty()) return;
    FILE* fp = open_for_load(h->path);
    if (!fp) return;
    std::string line;
    bool usable;
    while (next_file_line(fp, &line, &usable)) {
        ++h->file_lines;
        if (usable) {
            h->loaded.push_back(line);
            if (h->loaded.size() >= 2 * HISTORY_KEEP) keep_last(&h->loaded);
        }
    }
    keep_last(&h->loaded);
    std::fclose(fp);
}

bool history_add(history_file* h, const char* line) {
    std::size_t len = std::strlen(line);
    std::size_t i = 0;
    while (i < len && is_white(line[i])) ++i;
    if (i == len) return false;
    const std::string* last = !h->added.empty()    ? &h->added.back()
                              : !h->loaded.empty() ? &h->loaded.back()
                                                   : nullptr;
    if (last && *last == line) return false;
    h->added.emplace_back(line, len);
    ++h->added_total;
    if (h->added.size() >= 2 * HISTORY_KEEP) keep_last(&h->added);
    return true;
}

bool history_save(history_file* h) {
    if (h->saved || h->path.empty()) return true;
    h->saved = true;
    if (h->added_total == 0) return true;
    return append_and_trim(h);
}
