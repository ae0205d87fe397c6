#!/usr/bin/env python3
"""The calendar clock stepped back an hour while a program waits for a silent agent, by a
library found first through LD_PRELOAD: every calendar reading (clock_gettime's realtime
clocks, gettimeofday, time) from 300 ms after the program's first one on is an hour
behind. A wait counted on the monotonic clock still ends after its time-out; one counted
on the calendar would go on for the hour (the run is ended after a minute, a failure).
Skipped, status 77, without a C compiler.

    clock_faults.py AGENTSHELL AGENTFETCH

The silent agent is a socket of the test's own on 127.0.5.186."""

import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "shell"))
from shellrun import REPO, Checker, screen  # noqa: E402

AGENT = "127.0.5.186"

SHIM = r'''
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/time.h>
#include <time.h>

typedef int (*clock_fn)(clockid_t, struct timespec*);
static struct timespec first;

static clock_fn real_clock(void) {
    static clock_fn fn;
    if (!fn) fn = (clock_fn)dlsym(RTLD_NEXT, "clock_gettime");
    return fn;
}

/* Seconds to take off a calendar reading: none in the first 300 ms, an hour after. */
static long step(void) {
    struct timespec now;
    real_clock()(CLOCK_MONOTONIC, &now);
    if (first.tv_sec == 0 && first.tv_nsec == 0) {
        first = now;
        return 0;
    }
    long ms = (now.tv_sec - first.tv_sec) * 1000 + (now.tv_nsec - first.tv_nsec) / 1000000;
    return ms >= 300 ? 3600 : 0;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
    int rc = real_clock()(id, ts);
    if (rc == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) ts->tv_sec -= step();
    return rc;
}

int gettimeofday(struct timeval* tv, void* zone) {
    struct timespec ts;
    int rc = clock_gettime(CLOCK_REALTIME, &ts);
    (void)zone;
    if (rc == 0 && tv) {
        tv->tv_sec = ts.tv_sec;
        tv->tv_usec = ts.tv_nsec / 1000;
    }
    return rc;
}

time_t time(time_t* out) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out) *out = ts.tv_sec;
    return ts.tv_sec;
}
'''


def run(args, stdin, env):
    """(status, stdout, stderr) of one run; None for a run still waiting after a minute."""
    try:
        proc = subprocess.run(args, input=stdin, capture_output=True, cwd=REPO, env=env,
                              timeout=60)
    except subprocess.TimeoutExpired:
        return None
    return proc.returncode, proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")


def main():
    shell, fetch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    compiler = shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        print("no C compiler: skipped")
        return 77
    check = Checker()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((AGENT, 161))
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "step_back.c")
        library = os.path.join(work, "step_back.so")
        with open(source, "w") as f:
            f.write(SHIM)
        subprocess.run([compiler, "-shared", "-fPIC", "-o", library, source, "-ldl"], check=True)
        # A sanitized program's runtime wants to be the first library: let it be second.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                      "verify_asan_link_order=0"]))
        env = dict(os.environ, LD_PRELOAD=library, ASAN_OPTIONS=asan)
        got = run([fetch, "-t", "2", AGENT, "_mgmt_mib_system_sysDescr_0"], b"", env)
        check.equal("agentfetch -t 2, the clock stepped back",
                    got, (1, "", "communications error: receive timeout\n"))
        got = run([shell], ("agent %s\ntimeout 2\nquery sysDescr_0\n" % AGENT).encode(), env)
        check.equal("agentshell, timeout 2, the clock stepped back", got,
                    (0, screen(["", "", ""]),
                     "receive timed out. Retrying....\ngiving up\n"))
    check.true("the requests reached the agent", bool(select.select([sock], [], [], 0)[0]))
    sock.close()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
