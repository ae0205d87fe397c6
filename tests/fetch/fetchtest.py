"""Shared helpers of the agentfetch end-to-end tests.

AGENTFETCH names the program under test (ctest sets it); runs start in the repository
root, where the shipped snmp.var is found. Scripted agents come from
tests/agents/snmpagent.py; each test class uses its own loopback address 127.0.3.N.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.environ.get("SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
AGENTFETCH = os.environ.get("AGENTFETCH", "")
sys.path.insert(0, os.path.join(REPO, "tests", "agents"))
import snmpagent  # noqa: E402

PREFIX = (1, 3, 6, 1)
USAGE = "usage agentfetch [-c community] agent variable\n"


class Result:
    def __init__(self, rc, out, err, cpu, pid):
        self.rc, self.out, self.err, self.cpu, self.pid = rc, out, err, cpu, pid

    def __repr__(self):
        return "rc=%r\nstdout=%r\nstderr=%r" % (self.rc, self.out, self.err)


def _child_cpu():
    import resource
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


# Runs a command in a network namespace with only loopback: host names that /etc/hosts
# does not know are looked up there, so the lookup never reaches a DNS server.
OFFLINE = [os.path.join(REPO, "scripts", "offline.sh")]


def run_fetch(args, cwd=REPO, interrupt_when=None, timeout=100, offline=False, env=None):
    """Runs agentfetch; with interrupt_when (a callable), sends SIGINT once it holds."""
    before = _child_cpu()
    prefix = OFFLINE if offline else []
    proc = subprocess.Popen(prefix + [AGENTFETCH] + list(args), cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    if interrupt_when is not None:
        limit = time.monotonic() + 10
        while not interrupt_when() and time.monotonic() < limit and proc.poll() is None:
            time.sleep(0.02)
        time.sleep(1.0)  # well inside the wait
        if proc.poll() is None:
            proc.send_signal(signal.SIGINT)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
    return Result(proc.returncode, out.decode("latin-1"), err.decode("latin-1"),
                  _child_cpu() - before, proc.pid)


class Agent:
    """A scripted agent on address running the scenario source text."""

    def __init__(self, address, scenario, lifetime=60):
        self.folder = tempfile.mkdtemp(prefix="fetchtest.")
        self.scenario = os.path.join(self.folder, "scenario.py")
        self.log = os.path.join(self.folder, "agent.log")
        with open(self.scenario, "w") as f:
            f.write("from snmpagent import *\n" + scenario)
        self.proc = snmpagent.spawn(address, self.scenario, lifetime=lifetime, log=self.log)

    def records(self, event=None):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            items = [json.loads(line) for line in f if line.strip()]
        return [r for r in items if event is None or r.get("event") == event]

    def requests(self):
        return self.records("recv")

    def got_request(self):
        return len(self.requests()) > 0

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for name in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, name))
        os.rmdir(self.folder)


def int_text(v):
    return "0x%x   %d" % (v & 0xFFFFFFFF, v)


def unsigned_text(v):
    return "0x%x   %u" % (v, v)


def oid_text(arcs):
    return "".join("%d " % a for a in arcs)


def main():
    if not AGENTFETCH or not os.access(AGENTFETCH, os.X_OK):
        print("AGENTFETCH must name the agentfetch program", file=sys.stderr)
        sys.exit(2)
    unittest.main(verbosity=2)
