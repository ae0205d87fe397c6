#!/usr/bin/env bash
# Whole-process comparison of agentshell walks with Debian's tools: the whole mib subtree
# (1.3.6.1.2.1) of the same local snmpd on 127.0.0.1 (started here unless one already
# answers). Version 1 against snmpwalk, and version 2c (GetBulk, max-repetitions 10)
# against snmpbulkwalk -Cr10: the four commands alternating, side by side in one run.
#   bench/walk-vs-snmpwalk.sh [RUNS]      (default 7 runs of each command)
# Prints wall and CPU (user + system) medians, variables per second and the ratios.
# Needs snmpwalk, snmpbulkwalk and python3. Builds build/release unless AGENTSHELL is set.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
source bench/release-build.sh
release_program AGENTSHELL agentshell shell/agentshell

source scripts/agent.sh
local_agent_for_script 900

# The shell reads its commands from a file and runs in the repository root, where the
# shipped snmp.var is.
printf 'agent 127.0.0.1\nmquery _mgmt_mib\nquit\n' >"$state/walk.in"
printf 'agent 127.0.0.1\nversion 2c\nbulk 10\nmquery _mgmt_mib\nquit\n' >"$state/bulk.in"

python3 - "$AGENTSHELL" "$state" "$runs" <<'PY'
import os, re, statistics, subprocess, sys, tempfile, time

shell, state, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
null = os.open(os.devnull, os.O_WRONLY)
# name: (argv, standard input); the version 2c pair asks for 10 repetitions on both sides.
commands = {
    "agentshell": ([shell], state + "/walk.in"),
    "snmpwalk": (["snmpwalk", "-v1", "-c", "public", "127.0.0.1", "1.3.6.1.2.1"], os.devnull),
    "shell v2c": ([shell], state + "/bulk.in"),
    "snmpbulkwalk": (["snmpbulkwalk", "-v2c", "-Cr10", "-On", "-c", "public", "127.0.0.1",
                      "1.3.6.1.2.1"], os.devnull),
}


def once(argv, stdin_path):
    """Wall time, CPU (user, system: from wait4) and standard output of one run."""
    with tempfile.TemporaryFile() as out:
        stdin = os.open(stdin_path, os.O_RDONLY)
        start = time.monotonic()
        # posix_spawn: no work of the harness is charged to the child before the exec.
        pid = os.posix_spawnp(argv[0], argv, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                            (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.monotonic() - start
        os.close(stdin)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("bench: %s ended with status %d" % (argv[0], status))
        out.seek(0)
        return wall, (usage.ru_utime, usage.ru_stime), out.read().decode("latin-1")


def count(name, text):
    if name in ("agentshell", "shell v2c"):
        return sum(1 for line in text.splitlines() if "\t" in line)
    # One variable per "name = value" line; long strings may continue on further lines.
    return sum(1 for line in text.splitlines() if re.match(r"^\S+ = ", line))


samples = {name: [] for name in commands}
counts = {name: set() for name in commands}
for argv, stdin in commands.values():      # warm-up: page cache and agent caches
    once(argv, stdin)
for _ in range(runs):
    for name, (argv, stdin) in commands.items():
        wall, cpu, text = once(argv, stdin)
        samples[name].append((wall, cpu))
        counts[name].add(count(name, text))

print("%d runs of each, alternating; walk of 1.3.6.1.2.1 on 127.0.0.1" % runs)
print("%-13s %10s %13s %13s %20s %13s" % ("", "variables", "wall median", "CPU median",
                                          "(user + system)", "variables/s"))
med = {}
for name in commands:
    wall = statistics.median(w for w, _ in samples[name])
    cpu = statistics.median(u + s for _, (u, s) in samples[name])
    user = statistics.median(u for _, (u, _) in samples[name])
    system = statistics.median(s for _, (_, s) in samples[name])
    n = max(counts[name])
    med[name] = (wall, cpu, n / wall)
    print("%-13s %10s %10.1f ms %10.1f ms  (%6.1f + %6.1f ms) %13.0f" % (
        name, "/".join(map(str, sorted(counts[name]))), wall * 1e3, cpu * 1e3, user * 1e3,
        system * 1e3, n / wall))
a, s = med["agentshell"], med["snmpwalk"]
b, sb = med["shell v2c"], med["snmpbulkwalk"]
print("agentshell / snmpwalk: wall %.3f, CPU %.3f, variables per second %.3f"
      % (a[0] / s[0], a[1] / s[1], a[2] / s[2]))
print("targets: variables per second >= snmpwalk's: %s; CPU <= half of snmpwalk's: %s"
      % (a[2] >= s[2], a[1] <= s[1] / 2))
print("shell v2c / snmpbulkwalk: wall %.3f, CPU %.3f; agentshell v1 / v2c wall %.2f"
      % (b[0] / sb[0], b[1] / sb[1], a[0] / b[0]))
print("targets: wall <= 0.8 of snmpbulkwalk's: %s; CPU <= half of snmpbulkwalk's: %s; "
      "v2c at least 4 times faster than v1 (wall): %s"
      % (b[0] <= 0.8 * sb[0], b[1] <= sb[1] / 2, a[0] >= 4 * b[0]))
PY

# System calls per variable, from one run of each under strace -c (when strace is there).
if command -v strace >/dev/null; then
  strace -c -f -o "$state/shell.strace" "$AGENTSHELL" <"$state/walk.in" >"$state/shell.out"
  strace -c -f -o "$state/walk.strace" snmpwalk -v1 -c public 127.0.0.1 1.3.6.1.2.1 \
    >"$state/walk.out"
  python3 - "$state" <<'PY'
import re, sys

state = sys.argv[1]


def calls(path):
    """Calls per system call name from strace -c output."""
    found = {}
    for line in open(path):
        f = line.split()
        if len(f) >= 5 and re.match(r"^[0-9.]+$", f[0]) and f[3].isdigit():
            found[f[-1]] = int(f[3])
    return found


def report(name, strace, out, is_var):
    n = sum(1 for line in open(out, encoding="latin-1") if is_var(line))
    c = calls(strace)
    busy = sorted(((k, v) for k, v in c.items() if k != "total"), key=lambda kv: -kv[1])[:4]
    print("%-11s %5d variables, %6.2f system calls per variable (%s)" % (
        name, n, c.get("total", 0) / max(n, 1),
        ", ".join("%s %.2f" % (k, v / max(n, 1)) for k, v in busy)))


report("agentshell", state + "/shell.strace", state + "/shell.out", lambda l: "\t" in l)
report("snmpwalk", state + "/walk.strace", state + "/walk.out",
       lambda l: re.match(r"^\S+ = ", l) is not None)
PY
fi
