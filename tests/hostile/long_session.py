#!/usr/bin/env python3
"""A long agentshell session through a pipe: memory stays flat, nothing leaks.

    long_session.py AGENTSHELL AGENT_ADDRESS [--commands N] [--sanitized]

Sends N query commands (default 10,000): nine in ten are query or next of a system
variable, one in ten walks the system group with mquery. The resident size (VmRSS) is
read when the first hundred commands are done and again at the end, while the shell
waits at its prompt. Every result line must be the expected one, and nothing may appear
on standard error. In a release build the size at the end must lie within 64 KiB or 5%
of the first sample. In a sanitizer build the allocator's quarantine makes the resident
size grow by design, so there the test instead asks LeakSanitizer (detect_leaks=1): the
shell must end with status 0 and no leak report.
"""
import argparse
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MARKER = "     maxretries         7 times"
FIRST = 100
MARGIN_BYTES = 64 * 1024
MARGIN_SHARE = 0.05
QUERIES = [
    ("query sysDescr_0", "_mgmt_mib_system_sysDescr_0\t"),
    ("next _mgmt_mib_system_sysContact", "_mgmt_mib_system_sysContact_0\t"),
    ("query _mgmt_mib_system_sysName_0", "_mgmt_mib_system_sysName_0\t"),
    ("next _mgmt_mib_system_sysDescr", "_mgmt_mib_system_sysDescr_0\t"),
]
WALK = "mquery _mgmt_mib_system"


def commands(n):
    out = []
    for i in range(n):
        out.append(WALK if i % 10 == 9 else QUERIES[i % len(QUERIES)][0])
    return out


def vm_rss(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise SystemExit("no VmRSS for %d" % pid)


class Reader(threading.Thread):
    """Collects a stream and counts the marker lines seen so far."""

    def __init__(self, stream):
        super().__init__(daemon=True)
        self.stream = stream
        self.chunks = []
        self.markers = 0
        self.cond = threading.Condition()
        self.tail = b""

    def run(self):
        while True:
            data = self.stream.read1(65536)
            if not data:
                break
            with self.cond:
                self.chunks.append(data)
                text = self.tail + data
                self.markers += text.count(MARKER.encode())
                self.tail = text[-len(MARKER):]
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait_markers(self, n, seconds):
        end = time.monotonic() + seconds
        with self.cond:
            while self.markers < n and self.is_alive():
                left = end - time.monotonic()
                if left <= 0:
                    break
                self.cond.wait(left)
            return self.markers >= n

    def text(self):
        return b"".join(self.chunks).decode("latin-1")


def check_results(out, cmds):
    """Compares every result line with what its command printed the first time (names
    only for walks, whose sysUpTime moves); None when all fit."""
    body = out.partition("lookup > ")[2]
    lines = [l for l in body.replace("lookup > ", "\n").split("\n") if "\t" in l]
    first = {}
    i = 0
    for cmd in cmds:
        if cmd == WALK:
            if WALK not in first:   # the first walk fixes what every walk prints
                # It ends before the first name it repeats: the commands after it ask
                # for variables of the same group.
                j, seen = i, set()
                while j < len(lines) and lines[j].startswith("_mgmt_mib_system_"):
                    name = lines[j].partition("\t")[0]
                    if name in seen:
                        break
                    seen.add(name)
                    j += 1
                if j - i < 7:
                    return "the first walk printed %d lines" % (j - i)
                first[WALK] = [l.partition("\t")[0] for l in lines[i:j]]
            want = first[WALK]
            got = [l.partition("\t")[0] for l in lines[i:i + len(want)]]
            if got != want:
                return "walk at result line %d differs from the first walk" % (i + 1)
            i += len(want)
            continue
        got = lines[i] if i < len(lines) else None
        want = first.setdefault(cmd, got)
        if got is None or got != want or not got.startswith(dict(QUERIES)[cmd]):
            return "result line %d: %r for %r" % (i + 1, got, cmd)
        i += 1
    if i != len(lines):
        return "%d result lines instead of %d" % (len(lines), i)
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("shell")
    p.add_argument("agent")
    p.add_argument("--commands", type=int, default=10000)
    p.add_argument("--sanitized", action="store_true")
    args = p.parse_args()

    env = dict(os.environ)
    if args.sanitized:
        env["ASAN_OPTIONS"] = "detect_leaks=1:" + env.get("ASAN_OPTIONS", "")
    cmds = commands(args.commands)
    started = time.monotonic()
    proc = subprocess.Popen([args.shell], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=ROOT, env=env)
    out, err = Reader(proc.stdout), Reader(proc.stderr)
    out.start()
    err.start()

    def send(lines):
        proc.stdin.write(("\n".join(lines) + "\n").encode())
        proc.stdin.flush()

    # A writer thread: the shell's output is read meanwhile, so neither pipe fills up.
    send(["agent %s" % args.agent, "timeout 5", "retry 7"] + cmds[:FIRST] + ["display"])
    if not out.wait_markers(1, 120):
        proc.kill()
        print("no answer after the first %d commands" % FIRST)
        return 1
    rss_first = vm_rss(proc.pid)
    writer = threading.Thread(target=send, args=(cmds[FIRST:] + ["display"],), daemon=True)
    writer.start()
    if not out.wait_markers(2, 1200):
        proc.kill()
        print("the session did not finish")
        return 1
    rss_end = vm_rss(proc.pid)
    send(["quit"])
    proc.stdin.close()
    rc = proc.wait(timeout=120)
    out.join(10)
    err.join(10)
    seconds = time.monotonic() - started

    problems = []
    if rc != 0:
        problems.append("exit status %d" % rc)
    errors = err.text()
    if errors:
        problems.append("standard error: %r" % errors[:2000])
    mismatch = check_results(out.text(), cmds)
    if mismatch:
        problems.append(mismatch)
    walks = sum(1 for c in cmds if c == WALK)
    growth = rss_end - rss_first
    allowed = max(MARGIN_BYTES, int(rss_first * MARGIN_SHARE))
    if not args.sanitized and growth > allowed:
        problems.append("resident size grew by %d bytes (allowed %d)" % (growth, allowed))
    print("long session: %d commands (%d query/next, %d walks), %.1f s, VmRSS after %d: %d KiB,"
          " at the end: %d KiB (%+d KiB)%s%s"
          % (len(cmds), len(cmds) - walks, walks, seconds, FIRST, rss_first // 1024,
             rss_end // 1024, growth // 1024,
             ", LeakSanitizer on" if args.sanitized else "",
             "" if not problems else "; FAILED: " + "; ".join(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
