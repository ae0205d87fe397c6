// The hosts and password files read directly. Where the system's name service reads
// them first, the configuration record's fill reads them itself: the same answers,
// without the name service's start-up (configuration, cache daemon, modules) in every
// run of a program.
// Private to the host kernel (platform/ostrel_*.cpp) and its tests.
#pragma once
#include <sys/types.h>

#include <cstdint>

#include "platform/file_lines.h"
#include "platform/resolver_internal.h"

namespace platform {

// Databases that the system's name service reads from their file first, stopping at
// what it finds there: exactly one line for the database, whose first source is files
// without an action of its own. Without the configuration file the C library asks DNS
// first for hosts.
struct files_first {
    bool hosts;
    bool passwd;
};

files_first read_files_first();
// The same from the configuration file at path (for tests and the fuzz target).
files_first read_files_first_from(const char* path);
// The same from the configuration's lines (the fuzz target reads them from memory).
files_first read_files_first_in(file_lines& f);

// The resolver's answer for host read from the hosts file, where the resolver would take
// it from there: not for numeric names (the resolver reads those itself), nor for a name
// on several lines (the resolver orders their addresses by its own rules).
bool hosts_file_answer(const char* host, answer& out);

// The same from the hosts file at path (for tests and the fuzz target).
bool hosts_file_answer_from(const char* path, const char* host, answer& out);
// The same from the hosts file's lines.
bool hosts_file_answer_in(file_lines& f, const char* host, answer& out);

// The name of the password file's first entry for uid, as the database reads the file:
// entries named with a leading '+' or '-' (compatibility markers) do not count.
bool passwd_file_name(uid_t uid, char* out, int32_t size);

}  // namespace platform
