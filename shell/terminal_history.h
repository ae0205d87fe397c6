// The command history of the terminal, kept across runs in a file of the user's home.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Lines kept: the file is cut back to this many whenever a run saves its lines.
inline constexpr std::size_t HISTORY_KEEP = 500;
// At most this many bytes at the end of the file are read.
inline constexpr long HISTORY_READ_MAX = 1024 * 1024;
// The file's name in the home folder.
inline constexpr const char* HISTORY_NAME = ".agentshell_history";

struct history_file {
    std::string path;                 // empty: nothing is read or kept
    std::vector<std::string> loaded;  // the file's last HISTORY_KEEP lines, oldest first
    std::size_t file_lines = 0;       // lines the file held when it was read
    std::vector<std::string> added;   // this run's last HISTORY_KEEP lines
    std::size_t added_total = 0;      // lines this run added, dropped ones included
    bool saved = false;
};

// The file in home (the value of HOME, may be null). False, and no path, when home is
// unset or empty or names no folder that this process may write to.
bool history_path(const char* home, std::string* path);
// Reads the file named by h->path, its last HISTORY_READ_MAX bytes at most; a missing or
// unreadable file, or one that is no regular file, gives no lines. Lines longer than a
// command line, or holding a zero byte, are passed over.
void history_load(history_file* h);
// Notes a line of this run. Returns false for a line not kept: empty, white space only,
// or the same as the line before.
bool history_add(history_file* h, const char* line);
// Writes this run's lines once: under a lock on the file, appended to it and the file cut
// back to its last HISTORY_KEEP lines, so that two shells sharing the file lose neither's
// lines. Only system calls and no allocation, so that it may also run on the way out of a
// signal handler. False on a failure (a file that is no regular file among them).
bool history_save(history_file* h);
