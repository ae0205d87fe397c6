#!/usr/bin/env python3
"""agentshell walks the whole mib subtree of an agent through the lossy relay.

    loss_walk.py AGENTSHELL AGENT_ADDRESS [RUNS]

First a walk through the relay without loss gives the reference lines. Then RUNS walks
(default 3), each through a relay of its own with its own seed, run side by side: 30%
loss in each direction, duplicates, delays past the time-out and reordering. Each must
print exactly the reference lines; only the values of Counter and TimeTicks variables
(types as snmpwalk reports them) may have moved. No walk may give up, and no duplicate
or late reply may add a line; the relays count how many such answers reached the shell,
and the test fails if none did. The counts of the relays are printed at the end.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# The relays listen on addresses of this suite: the first free ones of the pool, so that
# a second copy of the test (another build tree) does not collide with this one.
RELAY_POOL = ["127.0.5.2"] + ["127.0.5.%d" % i for i in range(10, 100)]
pool_lock = threading.Lock()
MOVING = ("Counter32", "Timeticks")
NUMBER = re.compile(r"^0x[0-9a-f]+   [0-9]+$")
RETRY_LINE = "receive timed out. Retrying....."
END_LINE = "response error, error status =  2"
WALK_SECONDS = 480


def start_relay(work, target, seed, lossy):
    """Starts a relay on the first free address of the pool: (process, stats file, address)."""
    with pool_lock:
        while RELAY_POOL:
            listen = RELAY_POOL.pop(0)
            started = try_relay(work, listen, target, seed, lossy)
            if started:
                return started + (listen,)
    raise SystemExit("no free relay address in 127.0.5.x")


def try_relay(work, listen, target, seed, lossy):
    ready = os.path.join(work, "relay-%s.ready" % listen)
    stats = os.path.join(work, "relay-%s.json" % listen)
    args = [sys.executable, os.path.join(HERE, "relay.py"), "--listen", listen,
            "--target", target, "--seed", str(seed), "--lifetime", str(WALK_SECONDS + 60),
            "--ready-file", ready, "--stats", stats]
    if lossy:
        args += ["--loss", "0.3", "--max-burst", "2", "--dup", "0.1", "--delay", "0.1",
                 "--max-delay", "1.5", "--reorder", "0.1"]
    proc = subprocess.Popen(args, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(ready):
            return proc, stats
        if proc.poll() is not None:   # the address is taken
            return None
        time.sleep(0.05)
    proc.kill()
    proc.wait()
    return None


def stop_relay(proc, stats):
    proc.terminate()
    proc.wait(timeout=10)
    with open(stats) as f:
        return json.load(f)


def walk(shell, address, timeout=1):
    script = "agent %s\ntimeout %d\nretry 10\nmquery _mgmt_mib\nquit\n" % (address, timeout)
    started = time.monotonic()
    done = subprocess.run([shell], input=script.encode(), capture_output=True, cwd=ROOT,
                          timeout=WALK_SECONDS)
    seconds = time.monotonic() - started
    # The banner ends at the first prompt; results follow the prompts.
    out = done.stdout.decode("latin-1").partition("lookup > ")[2].replace("lookup > ", "")
    lines = [line for line in out.split("\n") if "\t" in line]
    err = [line for line in done.stderr.decode("latin-1").split("\n") if line]
    return done.returncode, lines, err, seconds


def reference_types(agent):
    done = subprocess.run(["snmpwalk", "-v1", "-c", "public", "-On", "-t", "2", agent,
                           "1.3.6.1.2.1"], capture_output=True, timeout=60)
    types = []
    for line in done.stdout.decode("latin-1").split("\n"):
        m = re.match(r"^\.[0-9.]+ = ([A-Za-z0-9-]+):", line)
        if m:
            types.append(m.group(1))
        elif re.match(r"^\.[0-9.]+ = ", line):
            types.append("")   # an empty string value
    return types


def compare(reference, lines, types):
    """The first difference, or None."""
    if len(lines) != len(reference):
        return "%d lines instead of %d" % (len(lines), len(reference))
    for i, (want, got) in enumerate(zip(reference, lines)):
        if want == got:
            continue
        w_name, _, w_value = want.partition("\t")
        g_name, _, g_value = got.partition("\t")
        if w_name == g_name and types[i] in MOVING and NUMBER.match(w_value) \
                and NUMBER.match(g_value):
            continue
        return "line %d: %r instead of %r" % (i + 1, got, want)
    return None


def lossy_run(shell, agent, work, index):
    proc, stats, listen = start_relay(work, agent, index + 1, True)
    try:
        rc, lines, err, seconds = walk(shell, listen)
    finally:
        counts = stop_relay(proc, stats)
    return dict(index=index, rc=rc, lines=lines, err=err, seconds=seconds, counts=counts)


def main():
    shell, agent = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    types = reference_types(agent)
    with tempfile.TemporaryDirectory() as work:
        proc, stats, listen = start_relay(work, agent, 0, False)
        try:
            # A time-out runs to a tick of the seconds clock, so one second can be a few
            # milliseconds: on a loaded machine the reference walk waits longer, and so
            # never retries.
            rc, reference, err, _ = walk(shell, listen, timeout=5)
        finally:
            stop_relay(proc, stats)
        if rc != 0 or err != [END_LINE] or len(reference) != len(types) or not reference:
            print("lossless walk: status %d, %d lines (snmpwalk %d), errors %r"
                  % (rc, len(reference), len(types), err))
            return 1
        with ThreadPoolExecutor(max_workers=runs) as pool:
            results = list(pool.map(lambda i: lossy_run(shell, agent, work, i), range(runs)))

    failed = False
    total = dict(steps=0, retries=0, stale=0, repeated=0)
    moved = {}
    for r in results:
        retries = sum(1 for line in r["err"] if line == RETRY_LINE)
        others = [line for line in r["err"] if line != RETRY_LINE]
        problem = compare(reference, r["lines"], types)
        if r["rc"] != 0:
            problem = "exit status %d" % r["rc"]
        elif others != [END_LINE]:
            problem = "unexpected diagnostics %r" % others[:5]
        for direction in ("up", "down"):
            c = r["counts"][direction]
            for key in ("received", "dropped", "duplicated", "delayed", "reordered", "sent"):
                moved[(direction, key)] = moved.get((direction, key), 0) + c[key]
            if min(c["dropped"], c["duplicated"], c["delayed"], c["reordered"]) == 0:
                problem = problem or "schedule left a kind of fault out (%s %r)" % (direction, c)
        total["steps"] += len(r["lines"]) + 1
        total["retries"] += retries
        total["stale"] += r["counts"]["answers"]["stale"]
        total["repeated"] += r["counts"]["answers"]["repeated"]
        print("run %d (seed %d): %s, %d lines, %d retries, %.0f s, up %s, down %s, answers"
              " delivered %s" % (r["index"], r["index"] + 1, problem or "same lines",
                                 len(r["lines"]), retries, r["seconds"],
                                 json.dumps(r["counts"]["up"]), json.dumps(r["counts"]["down"]),
                                 json.dumps(r["counts"]["answers"])))
        failed = failed or problem is not None
    if total["repeated"] == 0 or total["stale"] == 0:
        print("no repeated or stale answer reached the shell: the test proved nothing")
        failed = True
    up = {k: v for (d, k), v in moved.items() if d == "up"}
    down = {k: v for (d, k), v in moved.items() if d == "down"}
    print("loss walk: %d runs, %d reference lines, %d walk steps, %d retries; datagrams up %s;"
          " down %s; answers delivered again: %d, stale: %d; %s"
          % (len(results), len(reference), total["steps"], total["retries"], json.dumps(up),
             json.dumps(down), total["repeated"], total["stale"],
             "FAILED" if failed else "every walk printed the lossless lines"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
