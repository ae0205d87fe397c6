#!/usr/bin/env python3
"""The shipped snmp.var against a whole walk of the test snmpd: every variable that
snmpwalk -On lists is asked for by its dotted number, its printed name asked for again
must come back as the same name (so the name converts to the agent's identifier), and
the names whose numeric part begins above the instance index are counted and listed."""

import os
import subprocess
import unittest

REPO = os.environ.get("SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
AGENTFETCH = os.environ.get("AGENTFETCH", "")
AGENT = "127.0.0.2"
PREFIX = "_iso_org_dod_internet"
BATCH = 16  # bindings of one request


def shipped_tree():
    """Numeric paths of the shipped file's nodes, and the paths that have children."""
    nodes, parents = set(), set()
    with open(os.path.join(REPO, "snmp.var")) as f:
        for line in f:
            words = line.split()
            path = tuple(int(n) for n in words[1::2])
            for depth in range(1, len(path) + 1):
                nodes.add(path[:depth])
                if depth > 1:
                    parents.add(path[:depth - 1])
    return nodes, parents


def walk():
    out = subprocess.run(["snmpwalk", "-v1", "-c", "public", "-On", "-t", "5", AGENT, ".1"],
                         capture_output=True, text=True, timeout=300, check=True).stdout
    oids = []
    for line in out.splitlines():
        if line.startswith(".1.") and " = " in line:
            oids.append(line.split(" = ")[0][1:])
    return oids


def fetch(batch):
    r = subprocess.run([AGENTFETCH, "-t", "10", AGENT] + batch, capture_output=True,
                       text=True, timeout=60, cwd=REPO)
    return [line.split("\t")[0] for line in r.stdout.splitlines() if "\t" in line], r


def fetch_names(variables):
    """The names agentfetch prints for variables, one request per batch (one per variable
    where a batch's reply would not fit a datagram)."""
    names = []
    for i in range(0, len(variables), BATCH):
        batch = variables[i:i + BATCH]
        got, r = fetch(batch)
        if len(got) != len(batch):
            got = []
            for variable in batch:
                one, r = fetch([variable])
                if len(one) != 1:
                    raise AssertionError("%s: %r %r" % (variable, r.stdout, r.stderr))
                got += one
        names += got
    return names


class ShippedNames(unittest.TestCase):
    def test_whole_walk(self):
        oids = walk()
        self.assertGreater(len(oids), 100)
        names = fetch_names(oids)
        # Each name, typed as shown, names the same variable again.
        again = fetch_names(names)
        self.assertEqual(again, names)
        nodes, parents = shipped_tree()
        above = []
        for oid, name in zip(oids, names):
            path = tuple(int(n) for n in oid.split("."))
            # The deepest node the file names on this path, and whether it is a leaf.
            deepest = max(d for d in range(len(path) + 1) if d == 0 or path[:d] in nodes)
            if path[:deepest] in parents:
                above.append((name, oid))
        print("%d variables, %d named only above the instance index" % (len(oids), len(above)))
        for name, oid in above:
            print("  %s\t%s" % (oid, name))
        # The shipped modules describe everything Debian's snmpd serves.
        self.assertEqual(above, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
