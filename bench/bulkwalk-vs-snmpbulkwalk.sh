#!/usr/bin/env bash
# Whole-process comparison of an agentshell walk in version 2c (GetBulk) with Debian's
# snmpbulkwalk, and with the same program's version 1 walk: the whole mib subtree
# (1.3.6.1.2.1) of the same local snmpd on 127.0.0.1 (started here unless one already
# answers), max-repetitions 10 on both sides, the three commands alternating in one run.
#   bench/bulkwalk-vs-snmpbulkwalk.sh [RUNS]      (default 7 runs of each command)
# Prints wall and CPU (user + system) medians, variables per second and the ratios.
# Needs snmpbulkwalk and python3. Builds build/release unless AGENTSHELL is set.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
if [ -z "${AGENTSHELL:-}" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target agentshell -j"$(nproc)" >/dev/null
  AGENTSHELL=build/release/shell/agentshell
fi

source scripts/agent.sh
local_agent_for_script 900

# The shell reads its commands from a file and runs in the repository root, where the
# shipped snmp.var is.
printf 'agent 127.0.0.1\nversion 2c\nbulk 10\nmquery _mgmt_mib\nquit\n' >"$state/bulk.in"
printf 'agent 127.0.0.1\nmquery _mgmt_mib\nquit\n' >"$state/walk.in"

python3 - "$AGENTSHELL" "$state/bulk.in" "$state/walk.in" "$runs" <<'PY'
import os, re, statistics, subprocess, sys, tempfile, time

shell, bulk_script, walk_script, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
null = os.open(os.devnull, os.O_WRONLY)
commands = {
    "shell v2c": ([shell], bulk_script),
    "snmpbulkwalk": (["snmpbulkwalk", "-v2c", "-Cr10", "-On", "-c", "public", "127.0.0.1",
                      "1.3.6.1.2.1"], os.devnull),
    "shell v1": ([shell], walk_script),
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
    if name.startswith("shell"):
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

print("%d runs of each, alternating; walk of 1.3.6.1.2.1 on 127.0.0.1, max-repetitions 10"
      % runs)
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
a, s, v1 = med["shell v2c"], med["snmpbulkwalk"], med["shell v1"]
print("shell v2c / snmpbulkwalk: wall %.3f, CPU %.3f" % (a[0] / s[0], a[1] / s[1]))
print("shell v1 / shell v2c: wall %.2f" % (v1[0] / a[0]))
print("targets: wall <= 0.8 of snmpbulkwalk's: %s; CPU <= half of snmpbulkwalk's: %s; "
      "v2c at least 4 times faster than v1 (wall): %s"
      % (a[0] <= 0.8 * s[0], a[1] <= s[1] / 2, v1[0] >= 4 * a[0]))
PY
