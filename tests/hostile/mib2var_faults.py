#!/usr/bin/env python3
"""mib2var on crafted input: a module whose descriptor is longer than the programs take,
and a definitions file whose one node has 200,000 children (its index written at once).

    mib2var_faults.py MIB2VAR"""

import os
import subprocess
import sys
import tempfile
import unittest

BINARY = sys.argv.pop(1)
HERE = os.path.dirname(os.path.abspath(__file__))
# This suite's own modules, then the mib2var suite's (SNMPv2-SMI, which they import).
MODULES = os.path.join(HERE, "modules") + ":" + os.path.join(os.path.dirname(HERE), "mib2var",
                                                              "modules")
ENV = dict(os.environ, SMIPATH="")  # nothing of the machine's own module folders


def run(*args):
    return subprocess.run([BINARY, *args], capture_output=True, text=True, env=ENV, timeout=60)


class Mib2varFaults(unittest.TestCase):
    def test_a_descriptor_longer_than_the_programs_take_is_left_out(self):
        # libsmi only warns; the node and those below it stay out, so that the file
        # written still loads (its index is written from it).
        long_name = "toyObjectsWithADescriptorThatIsLongerThanSixtyFourCharactersWhichSMIAllows"
        r = run("-p", MODULES, "TOY-LONG-MIB")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("mib2var: TOY-LONG-MIB: %s: descriptor longer than 64 characters: "
                      "left out\n" % long_name, r.stderr)
        self.assertEqual(r.stderr.count("left out"), 1, r.stderr)
        self.assertNotIn(long_name, r.stdout)
        self.assertNotIn("toyBelow", r.stdout)
        self.assertIn("enterprises 1 toyLongMIB 99998 toyShort 1\n", r.stdout)
        with tempfile.TemporaryDirectory() as folder:
            written = os.path.join(folder, "snmp.var")
            with open(written, "w") as f:
                f.write(r.stdout)
            r = run("-i", written)
            self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_index_of_many_children_of_one_node(self):
        # Each node's siblings are sorted once, not compared pairwise: 200,000 children of
        # one node take a fraction of a second (pairwise, minutes, past the time-out).
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "snmp.var")
            with open(path, "w") as f:
                for i in range(200000):
                    f.write("iso 1 org 3 n%d %d\n" % (i % 150000, i + 1))
            r = run("-i", path)
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertGreater(os.path.getsize(path + ".idx"), 200000 * 36)


if __name__ == "__main__":
    unittest.main()
