#!/usr/bin/env bash
# The project's two cost figures against the floors and against Debian's tools, measured
# side by side in one run (commands alternating, medians), on a local snmpd on 127.0.0.1
# (started here unless one already answers):
#   walk     CPU (user + system) per GetNext step: a whole walk of 1.3.6.1.2.1 divided by
#            its requests, for an agentshell mquery, the floor program (connected send +
#            blocking recv) and snmpwalk;
#   one-shot CPU per run of one get of sysDescr.0, in a shell loop, net of the same loop
#            running /bin/true: agentfetch, the static and the dynamic one-shot floor, and
#            snmpget. agentfetch reads the shipped definitions file through its index, in a
#            folder of its own, as an installation does; it names the variable by its path
#            (_mgmt_mib_system_sysDescr_0) and, on a line of its own, by the short name
#            sysDescr.0.
#   bench/vs-floor.sh [ROUNDS] [LOOP]     (default 9 rounds, loops of 100 runs)
# BASELINE=DIR adds DIR/agentshell and DIR/agentfetch (an earlier build) to the
# alternation, for before and after figures from one run; they run in DIR, so that they
# read DIR/snmp.var when there is one (the definitions file of their own time, with its
# index DIR/snmp.var.idx when the build of that time made one).
# The floors are built from FLOORS (default ../shared/bench) when it is there; without it
# their columns read "-". Needs python3, snmpwalk, snmpget and a C compiler for the floors.
# Builds build/release unless AGENTSHELL and AGENTFETCH are set.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-9}
loop=${2:-100}
source bench/release-build.sh
if [ -z "${AGENTSHELL:-}" ] || [ -z "${AGENTFETCH:-}" ]; then
  release_build agentshell agentfetch mib2var
  AGENTSHELL=${AGENTSHELL:-build/release/shell/agentshell}
  AGENTFETCH=${AGENTFETCH:-build/release/fetch/agentfetch}
fi
release_fetch_and_mib2var

source scripts/agent.sh
local_agent_for_script 900
installed=$(mktemp -d)
trap 'agent_stop "$state"; rm -rf "$state" "$installed"' EXIT
cp snmp.var "$installed/snmp.var"
"$MIB2VAR" -i "$installed/snmp.var"

floors=${FLOORS:-../shared/bench}
if [ -f "$floors/floor.c" ] && [ -f "$floors/oneshot.c" ]; then
  cc -O2 -o "$state/floor" "$floors/floor.c"
  cc -O2 -o "$state/oneshot-dynamic" "$floors/oneshot.c"
  cc -O2 -static -o "$state/oneshot-static" "$floors/oneshot.c" 2>/dev/null ||
    echo "bench: no static C library: the static one-shot floor is left out" >&2
else
  echo "bench: no floor programs in $floors: their columns are left out" >&2
fi

printf 'agent 127.0.0.1\nmquery _mgmt_mib\nquit\n' >"$state/walk.in"

python3 - "$state" "$rounds" "$loop" "$AGENTSHELL" "$AGENTFETCH" "${BASELINE:-}" "$installed" <<'PY'
import os, re, statistics, sys, tempfile

state, rounds, loop = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
shell, fetch, baseline, installed = sys.argv[4:8]
null = os.open(os.devnull, os.O_WRONLY)


def have(path):
    return os.access(path, os.X_OK)


def run(argv, stdin_path=os.devnull, env=None, cwd=None):
    """CPU (user + system of the child and what it waited for, from wait4) and output."""
    home = os.getcwd()
    with tempfile.TemporaryFile() as out:
        stdin = os.open(stdin_path, os.O_RDONLY)
        if cwd:
            os.chdir(cwd)  # the child starts there
        # posix_spawn: no work of the harness is charged to the child before the exec.
        pid = os.posix_spawnp(argv[0], argv, env or os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                            (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        os.chdir(home)
        _, status, usage = os.wait4(pid, 0)
        os.close(stdin)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("bench: %s ended with status %d" % (" ".join(argv), status))
        out.seek(0)
        return usage.ru_utime + usage.ru_stime, out.read().decode("latin-1")


# Walk: requests = variables inside the subtree + the one reply that leaves it.
def shell_walk(program, cwd=None):
    def walk():
        cpu, text = run([program], state + "/walk.in", cwd=cwd)
        return cpu, sum(1 for l in text.splitlines() if re.match(r"^_\S*\t", l)) + 1
    return walk


def snmpwalk():
    cpu, text = run(["snmpwalk", "-v1", "-c", "public", "127.0.0.1", "1.3.6.1.2.1"])
    return cpu, sum(1 for l in text.splitlines() if re.match(r"^\S+ = ", l)) + 1


def floor_walk():
    env = dict(os.environ, MODE="0")
    cpu, text = run([state + "/floor", "walk", "127.0.0.1", "1.3.6.1.2.1"], env=env)
    return cpu, int(re.search(r"requests=(\d+)", text).group(1))


# One-shot: a shell loop of LOOP runs; its CPU covers the shell and every child.
def shell_loop(argv, cwd=None):
    script = 'i=0; while [ $i -lt %d ]; do "$@" >/dev/null; i=$((i+1)); done' % loop
    return run(["sh", "-c", script, "loop"] + argv, cwd=cwd)[0]


get = ["127.0.0.1", "_mgmt_mib_system_sysDescr_0"]
walkers = [("agentshell", shell_walk(shell)), ("floor", floor_walk), ("snmpwalk", snmpwalk)]
walkers = [w for w in walkers if w[0] != "floor" or have(state + "/floor")]
shots = [("agentfetch", [fetch] + get),
         ("agentfetch short", [fetch, "127.0.0.1", "sysDescr.0"]),
         ("floor", [state + "/oneshot-dynamic", "127.0.0.1"]),
         ("static floor", [state + "/oneshot-static", "127.0.0.1"]),
         ("snmpget", ["snmpget", "-v1", "-c", "public", "127.0.0.1", "1.3.6.1.2.1.1.1.0"])]
shots = [s for s in shots if have(s[1][0]) or s[1][0] in ("snmpget",)]
where = {"agentfetch": installed, "agentfetch short": installed}
if baseline:
    baseline = os.path.abspath(baseline)
    walkers.append(("baseline", shell_walk(baseline + "/agentshell", baseline)))
    shots.append(("baseline", [baseline + "/agentfetch"] + get))
    shots.append(("baseline short", [baseline + "/agentfetch", "127.0.0.1", "sysDescr.0"]))
    where["baseline"] = baseline
    where["baseline short"] = baseline
    if os.path.exists(baseline + "/snmp.var"):
        # Today's program with the baseline's definitions file: what the file's size moves.
        shots.append(("baseline file", [os.path.abspath(fetch)] + get))
        where["baseline file"] = baseline

for _, walker in walkers:            # warm-up: page cache, agent caches
    walker()
for name, argv in shots:
    run(argv, cwd=where.get(name))

step = {name: [] for name, _ in walkers}
net = {name: [] for name, _ in shots}
for r in range(rounds):
    # Every other round in the opposite order: no command always runs right after the walks.
    order = (lambda seq: seq) if r % 2 == 0 else (lambda seq: seq[::-1])
    for name, walker in order(walkers):
        cpu, requests = walker()
        step[name].append(cpu / requests)
    base = shell_loop(["/bin/true"])
    for name, argv in order(shots):
        net[name].append((shell_loop(argv, where.get(name)) - base) / loop)


def ratio(a, b):
    """Median of the round-by-round ratios: pairs keep it true when the machine drifts."""
    return statistics.median(x / y for x, y in zip(a, b)) if b else float("nan")


def us(v):
    return "%.1f us" % (v * 1e6)


def ms(v):
    return "%.3f ms" % (v * 1e3)


print("%d rounds, commands alternating; walk of 1.3.6.1.2.1 and get of sysDescr.0 on "
      "127.0.0.1; medians" % rounds)
w = {k: statistics.median(v) for k, v in step.items()}
line = "walk, CPU per GetNext step:  agentshell %s" % us(w["agentshell"])
if "floor" in w:
    line += ", floor %s (%.2f x floor)" % (us(w["floor"]),
                                           ratio(step["agentshell"], step["floor"]))
line += ", snmpwalk %s (%.2f x snmpwalk)" % (us(w["snmpwalk"]),
                                             ratio(step["agentshell"], step["snmpwalk"]))
print(line)
o = {k: statistics.median(v) for k, v in net.items()}
line = "one-shot, CPU per run net of /bin/true (loops of %d):  agentfetch %s" % (
    loop, ms(o["agentfetch"]))
if "floor" in o:
    # Net of /bin/true the dynamic floor can cost next to nothing, so a ratio to it says
    # little: what agentfetch costs above it, round by round, is the figure.
    over = [a - f for a, f in zip(net["agentfetch"], net["floor"])]
    line += ", floor %s (agentfetch %s above it)" % (ms(o["floor"]), ms(statistics.median(over)))
if "static floor" in o:
    line += ", static floor %s" % ms(o["static floor"])
line += ", snmpget %s (%.3f x snmpget)" % (ms(o["snmpget"]),
                                           ratio(net["agentfetch"], net["snmpget"]))
print(line)
print("one-shot by the short name sysDescr.0:  agentfetch %s" % ms(o["agentfetch short"]))
if baseline:
    print("baseline %s: walk step %s (now %.2f x baseline); agentfetch %s (now %.2f x "
          "baseline)" % (baseline, us(w["baseline"]), ratio(step["agentshell"], step["baseline"]),
                         ms(o["baseline"]), ratio(net["agentfetch"], net["baseline"])))
    print("baseline by the short name: agentfetch %s (now %.2f x baseline)" % (
        ms(o["baseline short"]), ratio(net["agentfetch short"], net["baseline short"])))
if "baseline file" in o:
    print("agentfetch with the baseline's snmp.var: %s" % ms(o["baseline file"]))
goal = []
if "floor" in w:
    goal.append("walk step <= 1.10 x floor: %s" % (ratio(step["agentshell"], step["floor"]) <= 1.10))
goal.append("agentfetch <= 0.20 ms: %s" % (o["agentfetch"] <= 0.20e-3))
if "floor" in o:
    # What the goal allowed above the dynamic floor it was set against (0.11 ms): a figure
    # for a machine whose floor costs more or less than that one's.
    goal.append("agentfetch <= 0.09 ms above the floor: %s" % (statistics.median(over) <= 0.09e-3))
print("goals: " + "; ".join(goal))
PY
