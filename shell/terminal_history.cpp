#include "shell/terminal_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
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

bool append_added(const history_file* h) {
    int fd = open(h->path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write_lines(fd, h->added, 0);
    return close(fd) == 0 && ok;
}

// The file becomes the last HISTORY_KEEP lines of what it held and this run's lines.
bool rewrite(const history_file* h) {
    int fd = open(h->path.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t new_first = h->added.size() > HISTORY_KEEP ? h->added.size() - HISTORY_KEEP : 0;
    std::size_t old_count = HISTORY_KEEP - (h->added.size() - new_first);
    if (old_count > h->loaded.size()) old_count = h->loaded.size();
    bool ok = write_lines(fd, h->loaded, h->loaded.size() - old_count) &&
              write_lines(fd, h->added, new_first);
    return close(fd) == 0 && ok;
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
    FILE* fp = std::fopen(h->path.c_str(), "re");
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
    bool too_long = h->file_lines + h->added_total >= 2 * HISTORY_KEEP;
    return too_long ? rewrite(h) : append_added(h);
}
