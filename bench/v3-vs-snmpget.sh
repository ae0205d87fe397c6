#!/usr/bin/env bash
# Whole-process comparison of agentfetch -v 3 with Debian's snmpget -v 3, authPriv with
# SHA-256 and AES, the same user (v3sha256aes256 of tests/e2e/snmpd.conf) and variable
# (sysDescr.0) of a local snmpd on 127.0.0.2 started here; the two commands alternate.
#   scripts/offline.sh bench/v3-vs-snmpget.sh [RUNS]      (default 200 runs of each)
# Needs snmpget and python3. Builds build/release unless AGENTFETCH is set.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
source bench/release-build.sh
release_program AGENTFETCH agentfetch fetch/agentfetch

source scripts/agent.sh
state=$(mktemp -d)
trap 'agent_stop "$state"; rm -rf "$state"' EXIT
agent_start 127.0.0.2 tests/e2e/snmpd.conf "$state" 900

security="-v 3 -u v3sha256aes256 -l authPriv -a SHA-256 -A sha256aes256-auth -x AES-256 -X sha256aes256-priv"
fetch="$AGENTFETCH $security 127.0.0.2 _mgmt_mib_system_sysDescr_0"
get="snmpget $security 127.0.0.2 1.3.6.1.2.1.1.1.0"
for cmd in "$fetch" "$get"; do
  $cmd >/dev/null || { echo "bench: '$cmd' failed" >&2; exit 1; }
done

python3 - "$runs" "$fetch" "$get" <<'PY'
import os, shlex, statistics, sys, time

runs, commands = int(sys.argv[1]), sys.argv[2:]
null = os.open(os.devnull, os.O_WRONLY)

def once(argv):
    """Wall time and CPU (user + system, from wait4) of one run of argv."""
    start = time.monotonic()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                        (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("bench: %s failed" % argv[0])
    return time.monotonic() - start, usage.ru_utime + usage.ru_stime

argvs = [shlex.split(c) for c in commands]
for argv in argvs:
    once(argv)  # warm-up
samples = [[] for _ in argvs]
for _ in range(runs):
    for i, argv in enumerate(argvs):
        samples[i].append(once(argv))
print("%-12s %14s %14s" % ("", "wall median", "CPU median"))
med = []
for name, s in zip(["agentfetch", "snmpget"], samples):
    med.append((statistics.median(w for w, _ in s), statistics.median(c for _, c in s)))
    print("%-12s %11.3f ms %11.3f ms" % (name, med[-1][0] * 1e3, med[-1][1] * 1e3))
wall_ratio, cpu_ratio = med[0][0] / med[1][0], med[0][1] / med[1][1]
print("agentfetch / snmpget: wall %.3f, CPU %.3f" % (wall_ratio, cpu_ratio))
print("targets: CPU ratio <= 1/3: %s; wall ratio <= 1/2: %s" % (cpu_ratio <= 1 / 3,
                                                                 wall_ratio <= 0.5))
PY
