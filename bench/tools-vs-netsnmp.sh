#!/usr/bin/env bash
# agentwalk, agenttable and the shell's mquery beside Net-SNMP's tools and the floors of
# ../shared/bench (floor.c: the least work a walk can do), against the same local snmpd on
# 127.0.0.1 (started here unless one already answers); every command alternating, side by
# side in one run.
#   bench/tools-vs-netsnmp.sh [RUNS]      (default 7 runs of each command)
#   - agentwalk -v2c of 1.3.6.1.2.1 against snmpbulkwalk -v2c -Cr10 and "floor bulk"
#     (REPS=10): wall and CPU;
#   - agentwalk -v1 per GetNext step against "floor walk" per step (CPU / requests);
#   - agenttable -v2c ifTable (plain and -OS) against snmptable (given ../shared/mibs, or
#     MIBS, when there) and against snmpbulkwalk -Cr10 of ifTable (the walk snmptable does at least);
#   - the shell's v2c mquery of 1.3.6.1.2.1 (bulk 10) against "floor bulk".
# Needs snmpbulkwalk, python3 and a C compiler; run it alone (or in scripts/offline.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
source bench/release-build.sh
release_build agentwalk agenttable agentshell
AGENTWALK=${AGENTWALK:-build/release/walk/agentwalk}
AGENTTABLE=${AGENTTABLE:-build/release/table/agenttable}
AGENTSHELL=${AGENTSHELL:-build/release/shell/agentshell}
floor_source=${FLOOR_SOURCE:-../shared/bench/floor.c}
[ -f "$floor_source" ] || floor_source=/work/shared/bench/floor.c

source scripts/agent.sh
local_agent_for_script 900
cc -O2 -o "$state/floor" "$floor_source"
printf 'agent 127.0.0.1\nversion 2c\nbulk 10\nmquery _mgmt_mib\nquit\n' >"$state/bulk.in"
release_build snmp_var_index

python3 - "$AGENTWALK" "$AGENTTABLE" "$AGENTSHELL" "$state" "$runs" <<'PY'
import os, re, statistics, subprocess, sys, tempfile, time

walk, table, shell, state, runs = [os.path.abspath(a) for a in sys.argv[1:5]] + [int(sys.argv[5])]
# The programs run where the build's copy of snmp.var has its index beside it, as an
# installation has (the shell reads the file into memory either way).
if os.path.exists("build/release/index/snmp.var.idx"):
    os.chdir("build/release/index")
floor = state + "/floor"
null = os.open(os.devnull, os.O_WRONLY)
A = "127.0.0.1"
commands = {
    "agentwalk v2c": ([walk, "-v2c", A], None, {}),
    "snmpbulkwalk": (["snmpbulkwalk", "-v2c", "-Cr10", "-On", "-c", "public", A, "1.3.6.1.2.1"],
                     None, {}),
    "floor bulk": ([floor, "bulk", A], None, {"MODE": "0", "REPS": "10"}),
    "agentwalk v1": ([walk, "-v1", A], None, {}),
    "floor walk": ([floor, "walk", A], None, {"MODE": "0"}),
    "agenttable": ([table, "-v2c", A, "ifTable"], None, {}),
    "bulkwalk ifTable": (["snmpbulkwalk", "-v2c", "-Cr10", "-On", "-c", "public", A,
                          "1.3.6.1.2.1.2.2"], None, {}),
    "shell v2c": ([shell], state + "/bulk.in", {}),
}
# snmptable needs the table's MIB module; without it it only asks "Was that a table?". It
# reads them from ../shared/mibs (all of them, as a user's -m ALL does) when they are there.
mibs = os.environ.get("MIBS", os.path.abspath("../shared/mibs"))
if not os.path.isdir(mibs):
    mibs = "/work/shared/mibs"
modules = ["-M", mibs, "-m", "ALL"] if os.path.isdir(mibs) else []
probe = subprocess.run(["snmptable", "-v2c", "-c", "public", *modules, "-Cf", ",", A,
                        "1.3.6.1.2.1.2.2"], capture_output=True, text=True)
if probe.returncode == 0 and "Was that a table" not in probe.stdout + probe.stderr:
    commands["snmptable"] = (["snmptable", "-v2c", "-c", "public", *modules, A, "1.3.6.1.2.1.2.2"],
                             None, {})
    commands["agenttable -O"] = ([table, "-v2c", "-OS", A, "ifTable"], None, {})


def once(argv, stdin_path, env):
    with tempfile.TemporaryFile() as out:
        stdin = os.open(stdin_path or os.devnull, os.O_RDONLY)
        start = time.monotonic()
        pid = os.posix_spawnp(argv[0], argv, dict(os.environ, **env),
                              file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                            (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.monotonic() - start
        os.close(stdin)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("bench: %s ended with status %d" % (argv[0], status))
        out.seek(0)
        return wall, usage.ru_utime + usage.ru_stime, out.read().decode("latin-1")


def requests(name, text):
    """Requests of one run: the floor says; a v1 walk sends one per variable and one more."""
    m = re.search(r"requests=(\d+)", text)
    if m:
        return int(m.group(1))
    return sum(1 for line in text.splitlines() if "\t" in line) + 1


samples = {name: [] for name in commands}
steps = {name: [] for name in commands}
for argv, stdin, env in commands.values():      # warm-up: page cache and agent caches
    once(argv, stdin, env)
for _ in range(runs):
    for name, (argv, stdin, env) in commands.items():
        wall, cpu, text = once(argv, stdin, env)
        samples[name].append((wall, cpu))
        steps[name].append(cpu / requests(name, text))

print("%d runs of each, alternating, against 127.0.0.1" % runs)
med = {}
for name in commands:
    wall = statistics.median(w for w, _ in samples[name])
    cpu = statistics.median(c for _, c in samples[name])
    step = statistics.median(steps[name])
    med[name] = (wall, cpu, step)
    per_step = ("   CPU per GetNext step %6.1f us" % (step * 1e6)
                if name in ("agentwalk v1", "floor walk") else "")
    print("%-17s wall %8.2f ms   CPU %8.2f ms%s" % (name, wall * 1e3, cpu * 1e3, per_step))


def ratio(a, b, i):
    return med[a][i] / med[b][i] if med[b][i] > 0 else float("inf")


print("agentwalk v2c / floor bulk: CPU %.3f (target <= 1.15), wall %.3f (target <= 1.05)"
      % (ratio("agentwalk v2c", "floor bulk", 1), ratio("agentwalk v2c", "floor bulk", 0)))
print("agentwalk v2c / snmpbulkwalk: CPU %.3f, wall %.3f"
      % (ratio("agentwalk v2c", "snmpbulkwalk", 1), ratio("agentwalk v2c", "snmpbulkwalk", 0)))
print("agentwalk v1 / floor walk per GetNext step: CPU %.3f (target <= 1.10)"
      % ratio("agentwalk v1", "floor walk", 2))
if "snmptable" in med:
    print("agenttable / snmptable: CPU %.3f (target <= 0.5)" % ratio("agenttable", "snmptable", 1))
    print("agenttable -OS / snmptable: CPU %.3f" % ratio("agenttable -O", "snmptable", 1))
else:
    print("snmptable: no MIB module for ifTable here, not measured")
print("agenttable / snmpbulkwalk of ifTable: CPU %.3f" % ratio("agenttable", "bulkwalk ifTable", 1))
print("shell v2c mquery / floor bulk: CPU %.3f (target <= 1.15)"
      % ratio("shell v2c", "floor bulk", 1))
PY
