#!/usr/bin/env python3
"""After a key line read from a pipe, no copy of the passphrase is left in the shell's
memory: the running shell's readable mappings are searched through /proc/PID/mem (which
needs the right to trace it: root, as the shell is non-dumpable by then; skipped, status
77, without it)."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "shell"))
from shellrun import PROMPT, REPO, Checker  # noqa: E402

SECRET = b"Unique-Passphrase-4711"
CHUNK = 1 << 20
HUGE = 1 << 32


def read_prompts(stream, count):
    got = b""
    while got.count(PROMPT.encode()) < count:
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            break
        got += chunk
    return got


def places(pid, parts):
    """The mappings of pid that hold any of parts; None when the memory cannot be read."""
    found = []
    try:
        maps = open("/proc/%d/maps" % pid)
        mem = open("/proc/%d/mem" % pid, "rb", 0)
    except OSError:
        return None
    with maps, mem:
        for line in maps:
            m = re.match(r"([0-9a-f]+)-([0-9a-f]+) (\S+)", line)
            start, end, perms = int(m.group(1), 16), int(m.group(2), 16), m.group(3)
            # A sanitizer's reserved regions span terabytes, none of it the shell's data.
            if "r" not in perms or end - start > HUGE:
                continue
            name = line.split()[-1] if len(line.split()) > 5 else "anonymous"
            found += [(name, part) for part in parts if holds(mem, start, end, part)]
    return sorted(set(found))


def holds(mem, start, end, part):
    """Reads [start, end) in pieces that overlap by the length of part."""
    at = start
    while at < end:
        size = min(CHUNK + len(part), end - at)
        try:
            mem.seek(at)
            data = mem.read(size)
        except OSError:
            return False
        if part in data:
            return True
        at += CHUNK
    return False


def main():
    binary = sys.argv[1]
    check = Checker()
    # Lines before and after, so that the passphrase sits amid what the reader holds.
    lines = [b"display", b"key auth SHA " + SECRET, b"display", b"key priv AES " + SECRET + b"  x"]
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=REPO)
    try:
        proc.stdin.write(b"\n".join(lines) + b"\n")
        proc.stdin.flush()
        read_prompts(proc.stdout, len(lines) + 1)
        # Pieces too, for a copy cut at a buffer's end.
        found = places(proc.pid, [SECRET, SECRET[:10], SECRET[-10:]])
    finally:
        proc.stdin.close()
        proc.wait(timeout=60)
    if found is None:
        print("cannot read the shell's memory: skipped")
        return 77
    check.equal("mappings holding the passphrase", found, [])
    check.equal("status", proc.returncode, 0)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
