#!/usr/bin/env python3
"""mib2var on modules of the tests' own: SMIv1 and SMIv2, an import found on the search
path, extending a definitions file; its lines load in the converter's format."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = sys.argv.pop(1)
MODULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "modules")
ENV = dict(os.environ, SMIPATH="")  # nothing of the machine's own module folders

V1 = """iso 1
iso 1 toyOrg 3
iso 1 toyOrg 3 toyDod 6
iso 1 toyOrg 3 toyDod 6 toyInternet 1
iso 1 toyOrg 3 toyDod 6 toyInternet 1 toyPrivate 4
iso 1 toyOrg 3 toyDod 6 toyInternet 1 toyPrivate 4 toyEnterprises 1
iso 1 toyOrg 3 toyDod 6 toyInternet 1 toyPrivate 4 toyEnterprises 1 toyV1 4294967295
iso 1 toyOrg 3 toyDod 6 toyInternet 1 toyPrivate 4 toyEnterprises 1 toyV1 4294967295 toyV1Group 0
iso 1 toyOrg 3 toyDod 6 toyInternet 1 toyPrivate 4 toyEnterprises 1 toyV1 4294967295 toyV1Group 0 toyV1Leaf 70000
"""


def run(*args):
    return subprocess.run([BINARY, *args], capture_output=True, text=True, env=ENV, timeout=60)


class Mib2var(unittest.TestCase):
    def test_smiv1_with_an_import_on_the_search_path(self):
        r = run("-p", MODULES, "TOY-V1-MIB")
        self.assertEqual((r.returncode, r.stdout), (0, V1), r.stderr)

    def test_module_given_as_a_file(self):
        r = run("-p", MODULES, os.path.join(MODULES, "TOY-V1-MIB.txt"))
        self.assertEqual((r.returncode, r.stdout), (0, V1), r.stderr)

    def test_smiv2(self):
        r = run("-p" + MODULES, "TOY-V2-MIB")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("iso 1 org 3 dod 6 internet 1 private 4 enterprises 1 toyMIB 99999 "
                      "toyCount 1\n", r.stdout)

    def test_extending_a_file_keeps_its_lines_and_names(self):
        with tempfile.NamedTemporaryFile("w", suffix=".var", delete=False) as f:
            f.write("iso 1 org 3 dod 6 internet 1 private 4 firms 1\n"
                    "iso 1 org 3 dod 6 internet 1 private 4 firms 1 toy 99999")
        try:
            r = run("-p", MODULES, "-f", f.name, "TOY-V2-MIB")
        finally:
            os.unlink(f.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout,
                         "iso 1 org 3 dod 6 internet 1 private 4 firms 1\n"
                         "iso 1 org 3 dod 6 internet 1 private 4 firms 1 toy 99999\n"
                         "iso 1 org 3 dod 6 internet 1 private 4 firms 1 toy 99999 toyCount 1\n")

    def test_a_module_that_does_not_parse(self):
        r = run("-p", MODULES, "TOY-BROKEN-MIB", "TOY-V1-MIB")
        self.assertEqual((r.returncode, r.stdout), (1, V1))
        self.assertIn("TOY-BROKEN-MIB.txt:3: syntax error", r.stderr)
        self.assertIn("mib2var: TOY-BROKEN-MIB: module does not parse\n", r.stderr)

    def test_a_module_whose_import_is_missing(self):
        r = run("-p", MODULES, "TOY-IMPORTS-MIB", "TOY-V1-MIB")
        self.assertEqual((r.returncode, r.stdout), (1, V1))
        self.assertIn("failed to locate MIB module `NO-SUCH-MIB'", r.stderr)

    def test_a_module_that_is_not_found(self):
        r = run("-p", MODULES, "NO-SUCH-MIB", "TOY-V1-MIB")
        self.assertEqual((r.returncode, r.stdout), (1, V1))
        self.assertIn("NO-SUCH-MIB", r.stderr)

    def test_a_file_that_does_not_load(self):
        with tempfile.NamedTemporaryFile("w", suffix=".var", delete=False) as f:
            f.write("# a comment is no pair\n")
        try:
            r = run("-p", MODULES, "-f", f.name, "TOY-V1-MIB")
        finally:
            os.unlink(f.name)
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertIn("converter error: no numeric correspondent", r.stderr)

    def test_usage(self):
        self.assertEqual(run().returncode, 1)
        self.assertEqual(run("-q", "X").returncode, 1)
        self.assertEqual(run("-h").returncode, 0)


DISPLAY_MODULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "display_modules")
TOY = "1.3.6.1.4.1.99998"
# What the companion file says of each node of TOY-DISPLAY-MIB: every clause it keeps.
COMPANION = [
    [TOY, "TOY-DISPLAY-MIB", "toyDisplayMIB", "other", "", "", "", "", "", "", ""],
    [TOY + ".1", "TOY-DISPLAY-MIB", "toyVolts", "scalar", "Integer32",
     "TOY-DISPLAY-MIB::ToyVolts", "d-2", "", "volts", "", ""],
    [TOY + ".2", "TOY-DISPLAY-MIB", "toyTable", "table", "", "", "", "", "", "", ""],
    [TOY + ".2.1", "TOY-DISPLAY-MIB", "toyEntry", "entry", "", "", "", "", "", "",
     "TOY-DISPLAY-MIB::toyMac IMPLIED TOY-DISPLAY-MIB::toyName"],
    [TOY + ".2.1.1", "TOY-DISPLAY-MIB", "toyMac", "column", "OCTET STRING",
     "TOY-DISPLAY-MIB::ToyMac", "1x:", "", "", "6", ""],
    [TOY + ".2.1.2", "TOY-DISPLAY-MIB", "toyName", "column", "OCTET STRING", "", "", "", "", "", ""],
    [TOY + ".2.1.3", "TOY-DISPLAY-MIB", "toyState", "column", "INTEGER", "", "", "on(1) off(2)",
     "", "", ""],
    [TOY + ".2.1.4", "TOY-DISPLAY-MIB", "toyFlags", "column", "BITS", "", "", "red(0) green(1)",
     "", "", ""],
    [TOY + ".2.1.5", "TOY-DISPLAY-MIB", "toyHits", "column", "Counter32", "", "", "", "", "", ""],
    [TOY + ".3", "TOY-DISPLAY-MIB", "toyAlarm", "notification", "", "", "", "", "", "", ""],
]


class Companion(unittest.TestCase):
    def test_every_clause_of_a_module(self):
        with tempfile.TemporaryDirectory() as work:
            info = os.path.join(work, "snmp.var.info")
            r = run("-p", DISPLAY_MODULES, "-c", info, "TOY-DISPLAY-MIB")
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(info, encoding="utf-8") as f:
                lines = f.read().split("\n")
            self.assertEqual(lines[0], "# snmp.var.info 1")
            rows = [line.split("\t") for line in lines[1:] if line.startswith(TOY)]
            self.assertEqual(rows, COMPANION)
            # Only what the programs print with: no module text.
            self.assertNotIn("Hundredths", "\n".join(lines))

    def test_unwritable_companion_fails(self):
        r = run("-p", DISPLAY_MODULES, "-c", "/nonexistent/folder/info", "TOY-DISPLAY-MIB")
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot write", r.stderr)


class Imports(unittest.TestCase):
    def test_a_vendor_module_with_its_imports_beside_it(self):
        r = run(os.path.join(DISPLAY_MODULES, "TOY-DISPLAY-MIB.txt"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("toyDisplayMIB 99998 toyVolts 1\n", r.stdout)

    def test_missing_imports_are_named_with_the_folders(self):
        with tempfile.TemporaryDirectory() as work:
            alone = os.path.join(work, "TOY-DISPLAY-MIB.txt")
            shutil.copy(os.path.join(DISPLAY_MODULES, "TOY-DISPLAY-MIB.txt"), alone)
            r = run("-p", MODULES, alone, "TOY-V1-MIB")
            self.assertEqual((r.returncode, r.stdout), (1, V1))
            for missing in ("SNMPv2-TC",):
                self.assertIn(f"failed to locate MIB module `{missing}'", r.stderr)
            self.assertIn(MODULES + ":" + work, r.stderr)


if __name__ == "__main__":
    unittest.main()
