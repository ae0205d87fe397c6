#!/usr/bin/env bash
# CPU of Net-SNMP's output forms: agentfetch -OS for one variable against plain agentfetch
# and snmpget with every module loaded, and a whole-tree agentwalk -OS against plain
# agentwalk and snmpwalk, of the test agent on 127.0.0.2 (started here; run inside
# scripts/offline.sh). The programs read the shipped files, with the index, as installed.
#   bench/forms-vs-netsnmp.sh [RUNS] [MIB-FOLDER]   (default 100 runs, ../shared/mibs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
mibs=$(cd "${2:-../shared/mibs}" && pwd)
build=${BUILD:-build/release}
root=$(pwd)
state=$(mktemp -d)
installed=$(mktemp -d)
trap 'bash "$root/scripts/agent.sh" stop "$state"; rm -rf "$state" "$installed"' EXIT
bash scripts/agent.sh start 127.0.0.2 tests/e2e/snmpd.conf "$state" 900
cp snmp.var snmp.var.info "$installed/"
"$build/mib2var/mib2var" -i "$installed/snmp.var"
fetch=$(realpath "$build/fetch/agentfetch")
walk=$(realpath "$build/walk/agentwalk")
cd "$installed"
python3 - "$runs" "$fetch" "$walk" "$mibs" <<'PY'
import os, statistics, sys
runs, fetch, walk, mibs = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
null = os.open(os.devnull, os.O_WRONLY)
def cpu(argv):
    pid = os.posix_spawn(argv[0] if argv[0].startswith("/") else "/usr/bin/" + argv[0], argv,
                         os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                                   (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {argv}")
    return usage.ru_utime + usage.ru_stime
def compare(title, commands, n):
    times = [[] for _ in commands]
    for _ in range(n):
        for i, c in enumerate(commands):
            times[i].append(cpu(c))
    med = [statistics.median(t) * 1000 for t in times]
    print(title)
    for c, m in zip(commands, med):
        print(f"  {m:8.2f} ms CPU  {' '.join(c)}")
    print(f"  -O / plain: {med[1] / med[0]:.2f}x; -O / Net-SNMP: {med[1] / med[2]:.2f}x")
compare("one variable", [
    [fetch, "127.0.0.2", "sysDescr.0"],
    [fetch, "-OS", "127.0.0.2", "sysDescr.0"],
    ["snmpget", "-v1", "-c", "public", "-M", mibs, "-m", "ALL", "127.0.0.2", "SNMPv2-MIB::sysDescr.0"],
], runs)
compare("whole tree", [
    [walk, "-v", "2c", "127.0.0.2", "1.3"],
    [walk, "-v", "2c", "-OS", "127.0.0.2", "1.3"],
    ["snmpwalk", "-v2c", "-c", "public", "-M", mibs, "-m", "ALL", "127.0.0.2", ".1"],
], max(3, runs // 20))
PY
