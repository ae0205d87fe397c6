// The hosts and password files read directly, against the C library's own answers
// (getaddrinfo, getpwuid) on the same fixture files. Each case runs in a child process
// with a mount namespace of its own, where the fixtures are bound over /etc/hosts,
// /etc/passwd and /etc/nsswitch.conf; without the right to do so (not root) it is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/hostfiles_internal.h"
#include "platform/resolver_internal.h"

namespace {

using etc_files = std::map<std::string, std::string>;  // name under /etc -> contents

// Child exit statuses besides 0 (all checks held) and 1 (a check failed: see the pipe).
constexpr int not_permitted = 77;

// Runs check in a child in which each of files replaces /etc/<name>; the child writes one
// line per failed check to the pipe. Returns false when the child could not set up.
bool in_fixture_etc(const etc_files& files, const std::function<void(std::string&)>& check,
                    std::string& failures) {
    char dir[] = "/tmp/hostfiles_test.XXXXXX";
    if (::mkdtemp(dir) == nullptr) return false;
    for (const auto& [name, text] : files) std::ofstream(std::string(dir) + "/" + name) << text;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(not_permitted);
        }
        for (const auto& [name, text] : files) {
            std::string from = std::string(dir) + "/" + name, to = "/etc/" + name;
            if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                ::_exit(not_permitted);
            }
        }
        std::string out;
        check(out);
        if (!out.empty() && ::write(fds[1], out.data(), out.size()) < 0) ::_exit(2);
        ::_exit(out.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        failures.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const auto& [name, text] : files) ::unlink((std::string(dir) + "/" + name).c_str());
    ::rmdir(dir);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == not_permitted);
}

#define RUN_IN_FIXTURE(files, check)                                                               \
    do {                                                                                           \
        std::string failures;                                                                      \
        if (!in_fixture_etc(files, check, failures))                                               \
            GTEST_SKIP() << "no mount namespace here (needs root)";                                \
        EXPECT_EQ(failures, "");                                                                   \
    } while (0)

const char hosts_only_files[] = "passwd: files\nhosts: files\n";

const char fixture_hosts[] = "127.0.0.1\tlocalhost\n"
                             "# 10.0.0.9 commented\n"
                             "10.1.2.3   canon  alias-one\talias-two   # trailing comment\n"
                             "::1 six-loop\n"
                             "::ffff:10.9.8.7 mapped\n"
                             "fe80::1 six-only\n"
                             "10.0.0.1 twice\n"
                             "10.0.0.2 twice\n"
                             "bogus not-an-address\n"
                             "192.168.7.7 UPPER\n";

// The library's answer and ours agree where ours says it has one; where ours has none,
// the library has none either (it reads only the hosts file here) or ours stepped aside
// on purpose (expect_answer false).
void compare_host(const char* name, bool expect_answer, std::string& out) {
    platform::answer ours{};
    bool have = platform::hosts_file_answer(name, ours);
    platform::answer theirs{};
    platform::resolve(name, theirs);
    if (have != expect_answer) {
        out += std::string(name) + ": hosts_file_answer " + (have ? "answered" : "did not") + "\n";
    }
    if (!have) return;
    if (theirs.rc != 0) {
        out += std::string(name) + ": getaddrinfo failed: " + gai_strerror(theirs.rc) + "\n";
    } else if (theirs.addr != ours.addr || std::strcmp(theirs.canon, ours.canon) != 0) {
        out += std::string(name) + ": ours " + ours.canon + " " + std::to_string(ours.addr) +
               ", getaddrinfo " + theirs.canon + " " + std::to_string(theirs.addr) + "\n";
    }
}

TEST(HostsFile, AnswersAsGetaddrinfoReadsTheFile) {
    etc_files files = {{"hosts", fixture_hosts}, {"nsswitch.conf", hosts_only_files}};
    RUN_IN_FIXTURE(files, [](std::string& out) {
        for (const char* name : {"localhost", "canon", "alias-one", "alias-two", "ALIAS-TWO",
                                 "six-loop", "mapped", "upper"}) {
            compare_host(name, true, out);
        }
    });
}

// A hosts file larger than one read, with a line longer than the read buffer: the lines
// after them are found as the library finds them.
TEST(HostsFile, LargeFileAndLongLine) {
    std::string text;
    for (int i = 0; text.size() < 40000; ++i) {
        text += "10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + " host" +
                std::to_string(i) + "\n";
    }
    text += "10.3.0.1 " + std::string(20000, 'x') + " after-long\n";
    text += "10.3.0.2 at-the-end";  // no newline
    etc_files files = {{"hosts", text}, {"nsswitch.conf", hosts_only_files}};
    RUN_IN_FIXTURE(files, [](std::string& out) {
        for (const char* name : {"host0", "host1500", "after-long", "at-the-end"}) {
            compare_host(name, true, out);
        }
    });
}

TEST(HostsFile, StepsAsideWhereTheResolverDecides) {
    etc_files files = {{"hosts", fixture_hosts}, {"nsswitch.conf", hosts_only_files}};
    RUN_IN_FIXTURE(files, [](std::string& out) {
        // Several lines (the resolver orders their addresses), numeric texts (the resolver
        // reads them itself), IPv6-only and commented lines, unknown and empty names.
        for (const char* name : {"twice", "10.1.2.3", "127.1", "::1", "six-only", "commented",
                                 "not-an-address", "nowhere", ""}) {
            compare_host(name, false, out);
        }
    });
}

const char fixture_passwd[] = "root:x:0:0:root:/root:/bin/bash\n"
                              "+plus:x:1200:1200::/:/bin/sh\n"
                              "-minus:x:1201:1201::/:/bin/sh\n"
                              "first:x:1201:1201::/:/bin/sh\n"
                              "second:x:1201:1201::/:/bin/sh\n"
                              "plain:x:1202:1202::/home/plain:/bin/sh\n";

TEST(PasswdFile, NamesAsGetpwuidReadsTheFile) {
    etc_files files = {{"passwd", fixture_passwd}, {"nsswitch.conf", hosts_only_files}};
    RUN_IN_FIXTURE(files, [](std::string& out) {
        for (uid_t uid : {0u, 1201u, 1202u}) {
            char ours[64] = {};
            bool have = platform::passwd_file_name(uid, ours, sizeof ours);
            const passwd* pw = ::getpwuid(uid);
            std::string theirs = pw != nullptr ? pw->pw_name : "(none)";
            if (!have || theirs != ours) {
                out += std::to_string(uid) + ": ours " + (have ? ours : "(none)") + ", getpwuid " +
                       theirs + "\n";
            }
        }
        // A compatibility marker is no entry: neither finds uid 1200.
        char name[64];
        if (platform::passwd_file_name(1200, name, sizeof name)) out += "1200: ours found\n";
        if (::getpwuid(1200) != nullptr) out += "1200: getpwuid found\n";
    });
}

TEST(PasswdFile, LongNameIsCutToTheBuffer) {
    etc_files files = {{"passwd", "averyveryverylongusername:x:1300:1300::/:/bin/sh\n"},
                       {"nsswitch.conf", hosts_only_files}};
    RUN_IN_FIXTURE(files, [](std::string& out) {
        char name[8];
        if (!platform::passwd_file_name(1300, name, sizeof name) ||
            std::string(name) != "averyve") {
            out += "not cut to 7 characters\n";
        }
    });
}

// A password file longer than one read, or exactly as long, is read to its end: the entry
// on its last line is found as getpwuid finds it.
TEST(PasswdFile, EntryAtTheEndOfALargeFile) {
    for (size_t size : {size_t{16384}, size_t{100000}, size_t{16383}}) {
        std::string text;
        for (int uid = 2000; text.size() < size; ++uid) {
            text +=
                "user" + std::to_string(uid) + ":x:" + std::to_string(uid) + ":100::/:/bin/sh\n";
        }
        std::string last = "last:x:3999999:100::/:/bin/sh\n";
        text.resize(size - last.size());
        text.back() = '\n';
        text += last;
        etc_files files = {{"passwd", text}, {"nsswitch.conf", hosts_only_files}};
        RUN_IN_FIXTURE(files, [size](std::string& out) {
            char ours[64] = {};
            bool have = platform::passwd_file_name(3999999, ours, sizeof ours);
            const passwd* pw = ::getpwuid(3999999);
            if (!have || pw == nullptr || std::string(ours) != pw->pw_name) {
                out += std::to_string(size) + " bytes: ours " + (have ? ours : "(none)") + "\n";
            }
        });
    }
}

// Which databases the name service reads from their file first.
TEST(FilesFirst, ReadFromTheNameServiceConfiguration) {
    struct row {
        const char* conf;
        bool hosts, passwd;
    };
    const row rows[] = {
        {"passwd: files systemd\nhosts: files dns\n", true, true},
        {"passwd:\tfiles\nhosts:   files\n", true, true},
        {"hosts: dns files\npasswd: systemd files\n", false, false},
        {"hosts: files [NOTFOUND=return] dns\n", false, false},  // an action of its own
        {"hosts: files\nhosts: dns\n", false, false},            // two lines for one database
        {"# hosts: files\npasswd: compat\n", false, false},
        {"   hosts: files # the rest\n", true, false},
        {"\thosts:files#dns\npasswd: files", true, true},  // last line without newline
        {"hosts : files\nxhosts: files\n", false, false},
        {"", false, false},
    };
    for (const row& r : rows) {
        etc_files files = {{"nsswitch.conf", r.conf}};
        RUN_IN_FIXTURE(files, [&r](std::string& out) {
            platform::files_first got = platform::read_files_first();
            if (got.hosts != r.hosts || got.passwd != r.passwd) {
                out += std::string("\"") + r.conf + "\": hosts " + std::to_string(got.hosts) +
                       " passwd " + std::to_string(got.passwd) + "\n";
            }
        });
    }
}

}  // namespace
