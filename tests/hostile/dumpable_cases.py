#!/usr/bin/env python3
"""Core files and tracing by others, seen from the outside: the files of /proc/PID belong
to root while a process is not dumpable (proc(5)), so the programs run as another user
(nobody) show it. agentfetch is not dumpable from its start, here during its wait for a
silent agent (a socket of the test's own on 127.0.5.185); agentshell from its first key
line on. Skipped, status 77, where the test cannot run a program as another user.

    dumpable_cases.py AGENTSHELL AGENTFETCH"""

import os
import select
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "shell"))
from memory_cases import read_prompts  # noqa: E402
from shellrun import REPO, Checker  # noqa: E402

NOBODY = 65534
AGENT = "127.0.5.185"


def owner(pid):
    return os.stat("/proc/%d/status" % pid).st_uid


def as_nobody(args):
    return subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=REPO, user=NOBODY, group=NOBODY,
                            extra_groups=[])


def main():
    shell, fetch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.geteuid() != 0:
        print("not root: cannot run the programs as another user; skipped")
        return 77
    check = Checker()
    try:
        proc = as_nobody([shell])
    except OSError as error:  # the build tree out of nobody's reach
        print("cannot run agentshell as nobody (%s); skipped" % error)
        return 77
    try:
        proc.stdin.write(b"display\n")
        proc.stdin.flush()
        read_prompts(proc.stdout, 2)
        check.equal("agentshell before a key line: owner of /proc/PID", owner(proc.pid), NOBODY)
        proc.stdin.write(b"key auth SHA Dumpable-Test-Passphrase\n")
        proc.stdin.flush()
        read_prompts(proc.stdout, 1)
        check.equal("agentshell after a key line: owner of /proc/PID", owner(proc.pid), 0)
    finally:
        proc.stdin.close()
        proc.wait(timeout=60)
    check.equal("agentshell status", proc.returncode, 0)

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((AGENT, 161))
    try:
        proc = as_nobody([fetch, "-t", "5", AGENT, "1.3.6.1.2.1.1.1.0"])
        try:
            waiting = select.select([sock], [], [], 10)[0]
            check.true("agentfetch's request reached the agent", bool(waiting))
            check.equal("agentfetch waiting: owner of /proc/PID", owner(proc.pid), 0)
        finally:
            proc.kill()
            proc.wait()
    finally:
        sock.close()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
