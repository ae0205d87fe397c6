#!/usr/bin/env bash
# Whole-process CPU of agentfetch for one variable (sysDescr.0 of a local snmpd) with the
# shipped definitions file against the 210-node file it grew from (its first 210 lines),
# the runs alternating, in one run of this script: the shipped file with its index beside
# it (mib2var -i, as an installation writes it) and without (parsed whole).
#   bench/fetch-definitions.sh [RUNS]      (default 400 runs with each file)
# Builds build/release unless AGENTFETCH is set. Run it inside scripts/offline.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-400}
source bench/release-build.sh
release_fetch_and_mib2var

source scripts/agent.sh
local_agent_for_script 900

# Each file in a folder of its own: agentfetch reads ./snmp.var when the system-wide file
# is not there.
work=$(mktemp -d)
trap 'agent_stop "$state"; rm -rf "$state" "$work"' EXIT
mkdir "$work/small" "$work/shipped" "$work/parsed"
head -n 210 snmp.var >"$work/small/snmp.var"
cp snmp.var "$work/shipped/snmp.var"
cp snmp.var "$work/parsed/snmp.var"
"$MIB2VAR" -i "$work/shipped/snmp.var"
for dir in small shipped parsed; do
  (cd "$work/$dir" && "$AGENTFETCH" 127.0.0.1 _mgmt_mib_system_sysDescr_0 >/dev/null) ||
    { echo "bench: agentfetch failed with the $dir file" >&2; exit 1; }
done

python3 - "$runs" "$AGENTFETCH" "$work" <<'PY'
import os, statistics, subprocess, sys

runs, binary, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]
argv = [binary, "127.0.0.1", "_mgmt_mib_system_sysDescr_0"]
null = os.open(os.devnull, os.O_WRONLY)

def cpu(folder):
    """User + system CPU of one run in folder, from wait4 (the child is started with
    vfork, so no copy of this interpreter is charged to it)."""
    child = subprocess.Popen(argv, cwd=folder, stdout=null)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("bench: agentfetch failed in %s" % folder)
    return usage.ru_utime + usage.ru_stime

folders = {name: os.path.join(work, name) for name in ("small", "shipped", "parsed")}
lines = {name: sum(1 for _ in open(os.path.join(f, "snmp.var"))) for name, f in folders.items()}
samples = {name: [] for name in folders}
for _ in range(runs):
    for name, folder in folders.items():
        samples[name].append(cpu(folder))
med = {name: statistics.median(s) for name, s in samples.items()}
for name in folders:
    print("%-8s %5d lines  CPU median %.3f ms" % (name, lines[name], med[name] * 1e3))
print("shipped (indexed) / small: %.3f (goal <= 1.10); parsed whole / small: %.3f"
      % (med["shipped"] / med["small"], med["parsed"] / med["small"]))
PY
