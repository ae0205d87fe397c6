#!/usr/bin/env bash
# The programs over udp6 and tcp beside Net-SNMP's tools given the same agent text, and
# beside themselves over udp on IPv4; every command alternating, side by side in one run.
#   bench/transports-vs-netsnmp.sh [RUNS]      (default 7 runs of each command)
#   - a v2c bulk walk of 1.3.6.1.2.1 over udp:127.0.0.1, udp6:[::1] and tcp:127.0.0.1:
#     agentwalk -v2c and the shell's mquery (bulk 10) against snmpbulkwalk -v2c -Cr10
#     (targets: wall at most 0.8, CPU at most 0.6 of snmpbulkwalk's);
#   - a one-shot agentfetch of sysDescr.0 at udp6:[::1] against 127.0.0.1 (target: wall
#     and CPU within 1.1).
# The snmpd (tests/transport_e2e/snmpd.conf on port 161 of 127.0.0.1 and ::1, udp and tcp)
# runs in a network namespace of the script's own: as root the script runs itself inside
# scripts/offline.sh, so that nothing else holds those ports. Needs snmpbulkwalk, python3.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
if [ -z "${TRANSPORT_BENCH_NETNS:-}" ] && [ "$(id -u)" = 0 ] && unshare --net -- true 2>/dev/null; then
  source bench/release-build.sh
  release_build agentwalk agentshell agentfetch
  exec env TRANSPORT_BENCH_NETNS=1 scripts/offline.sh bash "$0" "$runs"
fi
if [ -z "${TRANSPORT_BENCH_NETNS:-}" ]; then
  source bench/release-build.sh
  release_build agentwalk agentshell agentfetch
fi
AGENTWALK=${AGENTWALK:-build/release/walk/agentwalk}
AGENTSHELL=${AGENTSHELL:-build/release/shell/agentshell}
AGENTFETCH=${AGENTFETCH:-build/release/fetch/agentfetch}

state=$(mktemp -d)
trap 'bash tests/transport_e2e/snmpd.sh stop "$state"; rm -rf "$state"' EXIT
bash tests/transport_e2e/snmpd.sh start "$PWD/tests/transport_e2e/snmpd.conf" "$state" 900 \
  udp:127.0.0.1:161 udp6:[::1]:161 tcp:127.0.0.1:161
for agent in udp:127.0.0.1 udp6:[::1] tcp:127.0.0.1; do
  printf 'agent %s\nversion 2c\nbulk 10\nmquery _mgmt_mib\nquit\n' "$agent" >"$state/shell-$agent.in"
done

python3 - "$AGENTWALK" "$AGENTSHELL" "$AGENTFETCH" "$state" "$runs" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

walk, shell, fetch, state, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
null = os.open(os.devnull, os.O_WRONLY)
AGENTS = ["udp:127.0.0.1", "udp6:[::1]", "tcp:127.0.0.1"]
commands = {}
for a in AGENTS:
    commands["agentwalk " + a] = ([walk, "-v2c", a, "1.3.6.1.2.1"], None)
    commands["shell " + a] = ([shell], "%s/shell-%s.in" % (state, a))
    commands["snmpbulkwalk " + a] = (["snmpbulkwalk", "-v2c", "-Cr10", "-On", "-c", "public", a,
                                      "1.3.6.1.2.1"], None)
commands["agentfetch 127.0.0.1"] = ([fetch, "127.0.0.1", "sysDescr.0"], None)
commands["agentfetch udp6:[::1]"] = ([fetch, "udp6:[::1]", "sysDescr.0"], None)


def once(argv, stdin_path):
    with tempfile.TemporaryFile() as out:
        stdin = os.open(stdin_path or os.devnull, os.O_RDONLY)
        start = time.monotonic()
        pid = os.posix_spawnp(argv[0], argv, dict(os.environ),
                              file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                            (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.monotonic() - start
        os.close(stdin)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("bench: %s ended with status %d" % (" ".join(argv), status))
        out.seek(0)
        return wall, usage.ru_utime + usage.ru_stime, out.read().count(b"\n")


samples = {name: [] for name in commands}
lines = {}
for name, (argv, stdin) in commands.items():      # warm-up: page cache and agent caches
    lines[name] = once(argv, stdin)[2]
for _ in range(runs):
    for name, (argv, stdin) in commands.items():
        wall, cpu, _ = once(argv, stdin)
        samples[name].append((wall, cpu))

print("%d runs of each, alternating" % runs)
med = {}
for name in commands:
    med[name] = (statistics.median(w for w, _ in samples[name]),
                 statistics.median(c for _, c in samples[name]))
    print("%-30s wall %8.2f ms   CPU %8.2f ms   (%d lines)"
          % (name, med[name][0] * 1e3, med[name][1] * 1e3, lines[name]))


def ratio(a, b, i):
    return med[a][i] / med[b][i] if med[b][i] > 0 else float("inf")


for a in AGENTS:
    for ours in ("agentwalk", "shell"):
        print("%-9s / snmpbulkwalk over %-14s wall %.3f (target <= 0.8), CPU %.3f (target <= 0.6)"
              % (ours, a + ":", ratio(ours + " " + a, "snmpbulkwalk " + a, 0),
                 ratio(ours + " " + a, "snmpbulkwalk " + a, 1)))
print("agentfetch udp6:[::1] / 127.0.0.1: wall %.3f, CPU %.3f (target <= 1.1)"
      % (ratio("agentfetch udp6:[::1]", "agentfetch 127.0.0.1", 0),
         ratio("agentfetch udp6:[::1]", "agentfetch 127.0.0.1", 1)))
PY
