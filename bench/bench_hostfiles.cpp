// What reading the hosts and password files directly saves in a program's first lookups
// (the configuration record's fill): the local host's name and the user's name, through
// the files (platform/hostfiles.cpp) and through the C library (getaddrinfo, getpwuid),
// each in a fresh child process, so that the library's start-up (configuration, modules,
// the cache daemon's socket) is counted as a program pays it. The figure is the child's
// processor time (user + system); the fork is the same on both sides.
//
// scripts/offline.sh build/release/bench/bench_hostfiles
#include <benchmark/benchmark.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/hostfiles_internal.h"
#include "platform/resolver_internal.h"

namespace {

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs work in a child per iteration and reports the child's processor time.
template <typename Work>
void in_child(benchmark::State& state, Work work) {
    for (auto _ : state) {
        pid_t child = ::fork();
        if (child == 0) ::_exit(work() ? 0 : 1);
        int status = 0;
        rusage used{};
        ::wait4(child, &status, 0, &used);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the lookup failed");
            break;
        }
        state.SetIterationTime(seconds(used.ru_utime) + seconds(used.ru_stime));
    }
}

const char* node_name() {
    static utsname names{};
    if (names.nodename[0] == 0) ::uname(&names);
    return names.nodename;
}

// The floor: a child that looks nothing up (the fork and exit both sides pay).
void BM_NothingInChild(benchmark::State& state) {
    in_child(state, [] { return true; });
}

void BM_LocalNameFromHostsFile(benchmark::State& state) {
    const char* host = node_name();
    in_child(state, [host] {
        platform::answer found{};
        return platform::hosts_file_answer(host, found);
    });
}

void BM_LocalNameFromGetaddrinfo(benchmark::State& state) {
    const char* host = node_name();
    in_child(state, [host] {
        platform::answer found{};
        platform::resolve(host, found);
        return found.rc == 0;
    });
}

void BM_UserFromPasswdFile(benchmark::State& state) {
    in_child(state, [] {
        char name[64];
        return platform::passwd_file_name(::geteuid(), name, sizeof name);
    });
}

void BM_UserFromGetpwuid(benchmark::State& state) {
    in_child(state, [] { return ::getpwuid(::geteuid()) != nullptr; });
}

BENCHMARK(BM_NothingInChild)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalNameFromHostsFile)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalNameFromGetaddrinfo)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserFromPasswdFile)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserFromGetpwuid)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
