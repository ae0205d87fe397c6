#!/usr/bin/env bash
# Whole-process comparison of agentfetch with Debian's snmpget, one variable (sysDescr.0)
# of the same local snmpd on 127.0.0.1 (started here unless one already answers), plus
# the CPU agentfetch uses while it waits 5 seconds for an agent that never answers.
# agentfetch reads the shipped definitions file through its index, as an installation does.
#   bench/fetch-vs-snmpget.sh [RUNS]      (default 200 runs of each command)
# Needs hyperfine, snmpget and python3. Builds build/release unless AGENTFETCH is set.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
source bench/release-build.sh
release_fetch_and_mib2var

source scripts/agent.sh
local_agent_for_script 900

# agentfetch as installed: the shipped definitions file with its index beside it
# (mib2var -i), in a folder of its own, read as ./snmp.var.
installed=$(mktemp -d)
trap 'agent_stop "$state"; rm -rf "$state" "$installed"' EXIT
cp snmp.var "$installed/snmp.var"
"$MIB2VAR" -i "$installed/snmp.var"
cd "$installed"

fetch="$AGENTFETCH 127.0.0.1 _mgmt_mib_system_sysDescr_0"
# Numeric, since Debian's snmp.conf loads no MIB modules ("mibs :").
get="snmpget -v1 -c public 127.0.0.1 1.3.6.1.2.1.1.1.0"
for cmd in "$fetch" "$get"; do
  $cmd >/dev/null || { echo "bench: '$cmd' failed" >&2; exit 1; }
done

# Wall time, side by side, with hyperfine (no shell between it and the programs).
hyperfine -N --warmup 10 --runs "$runs" --export-json "$state/hyperfine.json" \
  "$fetch" "$get" >"$state/hyperfine.txt"

# CPU per run (user + system of the child, from wait4), alternating the commands, then
# the silent wait: 127.0.3.250 has nothing bound, SIGINT after 5 seconds.
python3 - "$state/hyperfine.json" "$runs" "$fetch" "$get" <<'PY'
import json, os, shlex, signal, statistics, sys, tempfile, time

report, runs, commands = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
null = os.open(os.devnull, os.O_WRONLY)

def once(argv, interrupt_after=None, err=null):
    """Wall time and CPU (user + system, from wait4) of one run of argv."""
    start = time.monotonic()
    # posix_spawn: no work of the harness is charged to the child before the exec.
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                        (os.POSIX_SPAWN_DUP2, err, 2)])
    if interrupt_after is not None:
        time.sleep(interrupt_after)
        os.kill(pid, signal.SIGINT)
    _, status, usage = os.wait4(pid, 0)
    return (time.monotonic() - start, usage.ru_utime + usage.ru_stime,
            os.waitstatus_to_exitcode(status))

argvs = [shlex.split(c) for c in commands]
cpu = [[] for _ in argvs]
for _ in range(runs):
    for i, argv in enumerate(argvs):
        cpu[i].append(once(argv)[1])
floor = statistics.median(once(["/bin/true"])[1] for _ in range(runs))

walls = {r["command"]: r["median"] for r in json.load(open(report))["results"]}
print("%-12s %14s %14s" % ("", "wall median", "CPU median"))
med = []
for name, command, samples in zip(["agentfetch", "snmpget"], commands, cpu):
    med.append((walls[command], statistics.median(samples)))
    print("%-12s %11.3f ms %11.3f ms" % (name, med[-1][0] * 1e3, med[-1][1] * 1e3))
print("%-12s %14s %11.3f ms" % ("/bin/true", "", floor * 1e3))
wall_ratio, cpu_ratio = med[0][0] / med[1][0], med[0][1] / med[1][1]
print("agentfetch / snmpget: wall %.3f, CPU %.3f" % (wall_ratio, cpu_ratio))

with tempfile.TemporaryFile() as err:
    wall, used, rc = once(argvs[0][:1] + ["127.0.3.250", "_mgmt_mib_system_sysDescr_0"],
                          interrupt_after=5.0, err=err.fileno())
    err.seek(0)
    text = err.read().decode().strip()
print("silent wait: CPU %.3f ms over %.2f s, exit %d, stderr %r" % (used * 1e3, wall, rc, text))
print("targets: CPU ratio <= 1/5: %s; wall ratio <= 1/3: %s; silent wait CPU <= snmpget's "
      "whole run: %s" % (cpu_ratio <= 0.2, wall_ratio <= 1 / 3, used <= med[1][1]))
PY

# System calls of one run of each, from strace -c (when strace is there).
if command -v strace >/dev/null; then
  for cmd in "$fetch" "$get"; do
    strace -c -f -o "$state/calls.strace" $cmd >/dev/null
    name=${cmd%% *}
    printf '%-11s %4s system calls\n' "${name##*/}" \
      "$(awk '$NF == "total" { print $4 }' "$state/calls.strace")"
  done
fi
