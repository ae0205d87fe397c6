"""Shared helpers of the agentwalk, agentset and agenttable end-to-end tests.

AGENTWALK, AGENTSET and AGENTTABLE name the programs (ctest sets them); runs start in the
repository root, where the shipped snmp.var is found. The test snmpd (fixture
"tools_snmpd", tests/set/snmpd.conf) listens on 127.0.7.1; scripted agents take 127.0.7.N,
N from 10 up, one per test (.10-.19 agentwalk, .20-.29 agentset, .30-.40 agenttable).
"""

import os
import re
import signal
import subprocess
import sys
import time
import unittest

REPO = os.environ.get("SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "fetch"))
from fetchtest import Agent, Result, snmpagent  # noqa: E402,F401

PROGRAMS = {name: os.environ.get(name.upper(), "") for name in ("agentwalk", "agentset", "agenttable")}
SNMPD = "127.0.7.1"
V3_READER = ["-v", "3", "-u", "v3reader", "-l", "authNoPriv", "-a", "SHA", "-A", "reader-auth-pass"]
V3_WRITER = ["-v", "3", "-u", "v3writer", "-l", "authPriv", "-a", "SHA", "-A", "writer-auth-pass",
             "-x", "AES", "-X", "writer-priv-pass"]


def run(program, args, interrupt_when=None, timeout=120):
    """Runs one of the programs; with interrupt_when (a callable), sends SIGINT once it
    holds (and a moment more, so that the program is inside its wait)."""
    proc = subprocess.Popen([PROGRAMS[program]] + list(args), cwd=REPO, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if interrupt_when is not None:
        limit = time.monotonic() + 30
        while not interrupt_when() and time.monotonic() < limit and proc.poll() is None:
            time.sleep(0.02)
        time.sleep(0.5)
        if proc.poll() is None:
            proc.send_signal(signal.SIGINT)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
    return Result(proc.returncode, out.decode("latin-1"), err.decode("latin-1"), 0, proc.pid)


def netsnmp(tool, args):
    """A Net-SNMP tool's output, numeric names, strings in hex, time ticks as numbers."""
    r = subprocess.run([tool, "-On", "-Ox", "-Ot", "-Oe"] + list(args), cwd=REPO,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return r.returncode, r.stdout.decode("latin-1"), r.stderr.decode("latin-1")


# The definitions file: each line a node's path as name-number pairs.
_PATHS = None


def _paths():
    global _PATHS
    if _PATHS is None:
        _PATHS = {}
        with open(os.path.join(REPO, "snmp.var")) as f:
            for line in f:
                words = line.split()
                if len(words) < 2 or len(words) % 2:
                    continue
                _PATHS["_" + "_".join(words[0::2])] = tuple(int(n) for n in words[1::2])
    return _PATHS


def numeric(name):
    """A printed name (below the internet node, or whole) as a tuple of numbers."""
    full = name if name.startswith("_iso") else "_iso_org_dod_internet" + name
    # An index of several numbers may be written with points (an address).
    parts = re.split(r"[_.]", full)[1:]
    paths = _paths()
    for cut in range(len(parts), 0, -1):
        node = "_" + "_".join(parts[:cut])
        if node in paths and all(p.isdigit() for p in parts[cut:]):
            return paths[node] + tuple(int(p) for p in parts[cut:])
    raise ValueError("no node for " + name)


# Types whose values move between two reads of the same agent.
MOVING = {"Counter32", "Counter64", "Gauge32", "Timeticks"}


def ours(text):
    """The program's lines as (numeric name, kind, value) triples."""
    rows = []
    for line in text.splitlines():
        name, _, value = line.partition("\t")
        rows.append((numeric(name), value))
    return rows


def theirs(text):
    """Net-SNMP's lines (-On -Ox -Ot -Oe) as (numeric name, type, value) triples."""
    rows = []
    for line in text.splitlines():
        m = re.match(r"^(\.[0-9.]+) = (?:([A-Za-z0-9-]+): ?)?(.*)$", line)
        if m is None:
            # A hex string goes on over several lines.
            rows[-1] = (rows[-1][0], rows[-1][1], rows[-1][2] + " " + line.strip())
            continue
        name = tuple(int(n) for n in m.group(1).strip(".").split("."))
        rows.append((name, m.group(2) or "", m.group(3)))
    return rows


def same_value(kind, theirs_value, our_value):
    """True when Net-SNMP's value of kind is what the program printed."""
    if kind in ("INTEGER", "Counter32", "Counter64", "Gauge32", "Timeticks"):
        return our_value.split()[-1] == theirs_value.split()[0]
    if kind in ("Hex-STRING", "STRING", ""):
        if kind == "" and theirs_value.startswith("No Such"):
            return our_value in ("noSuchObject", "noSuchInstance")
        if kind == "" and theirs_value.startswith("No more"):
            return our_value == "endOfMibView"
        want = bytes(int(b, 16) for b in theirs_value.split()) if kind == "Hex-STRING" else \
            theirs_value.strip('"').encode("latin-1")
        if want and all(0x20 <= b <= 0x7E for b in want):
            return our_value == want.decode("latin-1")
        return [int(w, 16) for w in our_value.split()] == list(want)
    if kind == "OID":
        return our_value.split() == theirs_value.strip(".").split(".")
    if kind == "IpAddress":
        return our_value == theirs_value
    if kind == "Opaque":
        return our_value == "unprintable (opaque)"
    if kind == "NULL" or theirs_value == "NULL":
        return our_value == "NULL"
    return False


def assert_same_walk(test, our_text, their_text):
    """Line by line: the same names in the same order, the same values (moving ones only
    of the same form)."""
    mine, other = ours(our_text), theirs(their_text)
    test.assertEqual([n for n, _ in mine], [n for n, _, _ in other])
    for (name, value), (_, kind, their_value) in zip(mine, other):
        if kind in MOVING or (kind == "" and their_value.isdigit()):
            test.assertRegex(value, r"^0x[0-9a-f]+   [0-9]+$", name)
        else:
            test.assertTrue(same_value(kind, their_value, value),
                            "%s: %s %r against %r" % (name, kind, their_value, value))


def main():
    for name, path in PROGRAMS.items():
        if path and not os.access(path, os.X_OK):
            print("%s must name the program" % name.upper(), file=sys.stderr)
            sys.exit(2)
    unittest.main(verbosity=2)
