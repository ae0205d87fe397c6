#!/usr/bin/env bash
# Before and after one change, side by side in one run: an earlier build's agentfetch and
# agentshell (BASELINE=DIR holding both) against this tree's, on a local snmpd on 127.0.0.2
# with the end-to-end configuration (started here), the commands alternating round by
# round, medians of CPU (user + system) and wall:
#   walk      agentshell mquery of 1.3.6.1.2.1 in version 1, CPU per GetNext step
#   bulk      the same in version 2c (GetBulk, 10 repetitions), CPU per GetBulk step
#   one-shot  agentfetch of sysDescr.0, version 1, CPU per run
#   v3 get    agentfetch -v 3 authPriv (SHA-256, AES-256) of sysDescr.0, CPU per run
#   BASELINE=DIR scripts/offline.sh bench/before-after.sh [ROUNDS]   (default 15)
# Both read the repository's snmp.var from its folder. Builds build/release unless
# AGENTSHELL and AGENTFETCH are set.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
[ -n "${BASELINE:-}" ] || { echo "bench: BASELINE=DIR names the earlier build" >&2; exit 2; }
source bench/release-build.sh
release_program AGENTSHELL agentshell shell/agentshell
release_program AGENTFETCH agentfetch fetch/agentfetch
source scripts/agent.sh
state=$(mktemp -d)
trap 'agent_stop "$state"; rm -rf "$state"' EXIT
agent_start 127.0.0.2 tests/e2e/snmpd.conf "$state" 900
printf 'agent 127.0.0.2\nmquery _mgmt_mib\nquit\n' >"$state/walk.in"
printf 'agent 127.0.0.2\nversion 2c\nbulk 10\nmquery _mgmt_mib\nquit\n' >"$state/bulk.in"

python3 - "$state" "$rounds" "$(realpath "$AGENTSHELL")" "$(realpath "$AGENTFETCH")" \
  "$(realpath "$BASELINE")" <<'PY'
import os, statistics, sys, time

state, rounds, shell, fetch, base = sys.argv[1], int(sys.argv[2]), *sys.argv[3:6]
null = os.open(os.devnull, os.O_WRONLY)
v3 = ["-v", "3", "-u", "v3sha256aes256", "-l", "authPriv", "-a", "SHA-256", "-A",
      "sha256aes256-auth", "-x", "AES-256", "-X", "sha256aes256-priv"]


def run(argv, stdin_path=os.devnull):
    """CPU of the child (wait4), wall, and the lines it printed."""
    out = os.open(state + "/out", os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    stdin = os.open(stdin_path, os.O_RDONLY)
    start = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                       (os.POSIX_SPAWN_DUP2, out, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    os.close(stdin)
    os.close(out)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("bench: %s failed" % " ".join(argv))
    with open(state + "/out") as f:
        lines = sum(1 for _ in f)
    return usage.ru_utime + usage.ru_stime, wall, lines


def cases(folder):
    sh, fe = folder + "/agentshell", folder + "/agentfetch"
    descr = ["127.0.0.2", "_mgmt_mib_system_sysDescr_0"]
    return {
        "walk": ([sh], state + "/walk.in", 1),
        "bulk": ([sh], state + "/bulk.in", 10),
        "one-shot": ([fe] + descr, os.devnull, 0),
        "v3 get": ([fe] + v3 + descr, os.devnull, 0),
    }


builds = {"before": cases(base), "after": cases(os.path.dirname(shell))}
builds["after"]["walk"][0][0] = shell
builds["after"]["bulk"][0][0] = shell
for name in ("one-shot", "v3 get"):
    builds["after"][name][0][0] = fetch
figures = {(b, c): [] for b in builds for c in builds[b]}
for r in range(rounds):
    order = list(builds) if r % 2 == 0 else list(reversed(builds))
    for case in builds["before"]:
        for b in order:
            argv, stdin, per = builds[b][case]
            cpu, wall, lines = run(argv, stdin)
            # A walk's figure is per request: its variables over the repetitions asked.
            steps = max(1, (lines - 1) // per + 1) if per else 1
            figures[(b, case)].append((cpu / steps * 1e6, wall / steps * 1e6))
print("median of %d rounds, microseconds (walks: per request; gets: per run)" % rounds)
print("%-9s %12s %12s %10s %12s %12s %10s" % ("", "CPU before", "CPU after", "ratio",
                                              "wall before", "wall after", "ratio"))
for case in builds["before"]:
    b = [statistics.median(x[i] for x in figures[("before", case)]) for i in (0, 1)]
    a = [statistics.median(x[i] for x in figures[("after", case)]) for i in (0, 1)]
    print("%-9s %12.1f %12.1f %10.3f %12.1f %12.1f %10.3f" %
          (case, b[0], a[0], a[0] / b[0], b[1], a[1], a[1] / b[1]))
PY
