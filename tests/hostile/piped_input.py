#!/usr/bin/env python3
"""Whole programs fed hostile input: garbage piped into agentshell, outsized and binary
command lines for agentfetch.

    piped_input.py AGENTSHELL AGENTFETCH

agentshell gets 2 MB of seeded garbage lines (binary bytes, NULs, CRs, Ctrl-Z, lines of
up to 100,000 characters, settings commands with outsized arguments). Lines that would
choose an agent or end the shell are left out, so every query stops at "no gateway to
query" and nothing is sent. The shell must read everything, prompt once per line and
once at the end of input, and end with status 0 without a sanitizer report.

agentfetch runs against a scripted agent on 127.0.5.4 (or the next free address) that
answers every GetRequest with a string per requested name: with 100 variables (16 are
asked for, the others reported), a name of 100,000 characters, names of binary bytes, a
community of 10,000 characters, and agent texts that are no address. Each run ends
within seconds with the status and the number of result lines it must have.
"""
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "agents"))
import snmpagent  # noqa: E402

# The scripted agent's address: the first free one of these (another build tree's copy
# of the test may hold the first).
AGENT_POOL = ["127.0.5.4"] + ["127.0.5.%d" % i for i in range(100, 120)]
SCENARIO = '''
from snmpagent import *
def handle(request, ctx):
    if not request["decoded"] or request["tag"] != GET_REQUEST:
        return []
    return [response(request, [(name, OCTET_STRING, b"v") for name, _, _ in request["varbinds"]])]
'''
SANITIZER = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error")


def garbage_lines(seed, total):
    rng = random.Random(seed)
    words = ["community", "timeout", "retry", "query", "next", "mquery", "help", "display",
             "q", "m", "n", "t", "r", "c", "d", "?", "h"]
    lines = []
    size = 0
    while size < total:
        kind = rng.random()
        if kind < 0.4:
            line = bytes(rng.randrange(256) for _ in range(rng.randrange(300)))
        elif kind < 0.8:
            arg = bytes(rng.randrange(1, 256) for _ in range(rng.choice([0, 1, 15, 16, 254, 3000])))
            line = rng.choice(words).encode() + b" " + arg
        elif kind < 0.95:
            line = rng.choice(words).encode() + b" " + str(rng.randrange(-10**12, 10**12)).encode()
        else:
            line = bytes([rng.randrange(32, 127)]) * rng.choice([253, 254, 255, 100000])
        for part in line.split(b"\n"):
            stripped = part.lstrip(b" \t\r\v\f")
            # No agent, no end: every line is read, and nothing leaves the machine.
            if part[:1] in (b"a", b"g") or stripped[:1] == b"e" or stripped[:3] == b"qui":
                continue
            lines.append(part)
            size += len(part) + 1
    return lines


def shell_case(shell):
    lines = garbage_lines(7, 2 * 1024 * 1024)
    data = b"\n".join(lines) + b"\n"
    started = time.monotonic()
    done = subprocess.run([shell], input=data, capture_output=True, cwd=ROOT, timeout=300)
    seconds = time.monotonic() - started
    prompts = done.stdout.count(b"lookup > ")
    err = done.stderr.decode("latin-1")
    problems = []
    if done.returncode != 0:
        problems.append("exit status %d" % done.returncode)
    if prompts != len(lines) + 1:
        problems.append("%d prompts for %d lines" % (prompts, len(lines)))
    if any(s in err for s in SANITIZER):
        problems.append("sanitizer: " + err[err.find("Sanitizer") - 40:][:1500])
    if b"\tagentshell Version" not in done.stdout:
        problems.append("no banner")
    print("agentshell: %d garbage lines (%d bytes) in %.1f s, %d prompts, %d diagnostics: %s"
          % (len(lines), len(data), seconds, prompts, err.count("\n"),
             "; ".join(problems) or "clean"))
    return not problems


def start_agent(scenario):
    for address in AGENT_POOL:
        try:
            return snmpagent.spawn(address, scenario, lifetime=120), address
        except RuntimeError:
            continue
    raise SystemExit("no free address for the scripted agent")


def fetch_cases(fetch, work):
    scenario = os.path.join(work, "echo.py")
    with open(scenario, "w") as f:
        f.write(SCENARIO)
    agent, address = start_agent(scenario)
    try:
        return run_fetch_cases(fetch, address)
    finally:
        agent.kill()
        agent.wait()


def run_fetch_cases(fetch, agent):
    rng = random.Random(11)
    binary = lambda n: bytes(rng.randrange(1, 256) for _ in range(n)).decode("latin-1")
    descr = "_mgmt_mib_system_sysDescr_0"
    # (what, arguments, exit status, result lines). Variables that do not convert are
    # reported and left out, which makes the status 1; the request goes with those that
    # remain.
    cases = [
        ("100 variables", [agent] + [descr] * 100, 1, 16),
        ("a 100,000-character name", [agent, "_" + "x" * 100000, descr], 1, 1),
        ("binary names", [agent] + [binary(200) for _ in range(20)] + [descr], 1, 1),
        ("options of binary bytes", ["-t" + binary(50), "-r", binary(50), agent, descr], 1, 0),
        ("a 100,000-character option", ["-" + "t" * 100000, agent, descr], 1, 0),
        ("a 10,000-character community", ["-c", "c" * 10000, agent, descr], 1, 0),
        ("agent texts that are no address", ["1.2.3.4.5", descr], 1, 0),
        ("agent of binary bytes", ["\x01" + binary(300), descr], 1, 0),
        ("-c and nothing else", ["-c", "x"], 1, 0),
    ]
    ok = True
    for what, args, want, want_lines in cases:
        started = time.monotonic()
        done = subprocess.run([fetch] + [a.encode("latin-1") for a in args],
                              capture_output=True, cwd=ROOT, timeout=90)
        seconds = time.monotonic() - started
        err = done.stderr.decode("latin-1")
        problem = None
        lines = done.stdout.count(b"\n")
        if done.returncode != want or lines != want_lines:
            problem = "status %d, %d lines, wanted %d, %d: %r" % (
                done.returncode, lines, want, want_lines, err[:300])
        elif any(s in err for s in SANITIZER):
            problem = "sanitizer: " + err[:1500]
        elif seconds > 30:
            problem = "took %.0f s" % seconds
        print("agentfetch, %s: status %d, %d result lines, %d diagnostics, %.2f s%s"
              % (what, done.returncode, lines, err.count("\n"), seconds,
                 "; FAILED: " + problem if problem else ""))
        ok = ok and problem is None
    return ok


def main():
    shell, fetch = sys.argv[1], sys.argv[2]
    ok = shell_case(shell)
    with tempfile.TemporaryDirectory() as work:
        ok = fetch_cases(fetch, work) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
