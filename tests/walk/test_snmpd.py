#!/usr/bin/env python3
"""agentwalk against Debian's snmpd, beside snmpwalk (version 1) and snmpbulkwalk (2c, 3)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolstest import SNMPD, V3_READER, assert_same_walk, main, netsnmp, run  # noqa: E402

VERSIONS = {
    "1": (["-v", "1", "-c", "public"], "snmpwalk"),
    "2c": (["-v", "2c", "-c", "public"], "snmpbulkwalk"),
    "3": (V3_READER, "snmpbulkwalk"),
}
# The whole tree (the default), a subtree, an instance, an empty subtree.
ROOTS = {"whole": None, "subtree": "1.3.6.1.2.1.1", "instance": "1.3.6.1.2.1.1.1.0",
         "empty": "1.3.6.1.2.1.1.99"}


class WalkBesideNetSnmp(unittest.TestCase):
    def test_each_version_and_root(self):
        for version, (options, tool) in VERSIONS.items():
            for what, root in ROOTS.items():
                with self.subTest(version=version, root=what):
                    tail = [root] if root else []
                    extra = ["-Cr10"] if tool == "snmpbulkwalk" else []
                    rc, their_out, their_err = netsnmp(tool, options + extra + [SNMPD] + tail)
                    r = run("agentwalk", options + [SNMPD] + tail)
                    self.assertEqual((r.rc, r.err), (rc, ""), r)
                    assert_same_walk(self, r.out, their_out)
                    if what != "empty" or version == "1":
                        self.assertNotEqual(r.out, "" if what != "empty" else "x")

    def test_options_as_net_snmp_has_them(self):
        # snmpbulkwalk takes the GetBulk letters, snmpwalk the others.
        cases = [
            (["-Cp"], "1.3.6.1.2.1.1", "snmpbulkwalk"),
            (["-CI"], "1.3.6.1.2.1.1.1.0", "snmpwalk"),
            (["-CI"], "1.3.6.1.2.1.1.99", "snmpwalk"),
            (["-Ci"], "1.3.6.1.2.1.1.1.0", "snmpbulkwalk"),
            (["-CE", "1.3.6.1.2.1.1.5"], "1.3.6.1.2.1.1", "snmpwalk"),
            (["-Cr3", "-Cn0"], "1.3.6.1.2.1.2", "snmpbulkwalk"),
            (["-Cr1"], "1.3.6.1.2.1.1", "snmpbulkwalk"),
        ]
        for letters, root, tool in cases:
            with self.subTest(letters=letters):
                options = ["-v", "2c", "-c", "public"]
                rc, their_out, _ = netsnmp(tool, options + letters + [SNMPD, root])
                r = run("agentwalk", options + letters + [SNMPD, root])
                self.assertEqual((r.rc, r.err), (rc, ""), r)
                # The count line is the same words in both.
                mine = [l for l in r.out.splitlines() if not l.startswith("Variables found")]
                theirs = [l for l in their_out.splitlines() if not l.startswith("Variables found")]
                assert_same_walk(self, "\n".join(mine), "\n".join(theirs))
                self.assertEqual([l for l in r.out.splitlines() if l.startswith("Variables")],
                                 [l for l in their_out.splitlines() if l.startswith("Variables")])

    def test_unknown_community_times_out(self):
        r = run("agentwalk", ["-v", "2c", "-c", "nobody", "-t", "1", SNMPD, "system"])
        self.assertEqual((r.rc, r.out, r.err), (1, "", "communications error: receive timeout\n"))


if __name__ == "__main__":
    main()
