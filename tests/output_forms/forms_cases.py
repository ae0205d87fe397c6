#!/usr/bin/env python3
"""agentwalk -O beside snmpwalk -M MIBS -m ALL for a whole-tree walk of the test agent,
letter set by letter set; every name -O prints converts back to its number; and
agenttranslate beside snmptranslate for a table of names."""

import os
import shutil
import subprocess
import sys
import unittest

WALK, TRANSLATE, MIBS, AGENT = sys.argv[1:5]
del sys.argv[1:5]
END_OF_VIEW = "No more variables left in this MIB View"


def run(args, check=True):
    r = subprocess.run(args, capture_output=True, text=True, errors="replace", timeout=300)
    if check and r.returncode != 0:
        raise AssertionError(f"{args[0]} failed ({r.returncode}): {r.stderr[:500]}")
    return r


def reference(letters):
    args = ["snmpwalk", "-v2c", "-c", "public", "-M", MIBS, "-m", "ALL"]
    if letters:
        args.append("-O" + letters)
    return run(args + [AGENT, ".1"]).stdout.split("\n")


def ours(letters):
    return run([WALK, "-v", "2c", "-O" + (letters or "S"), AGENT, "1.3"]).stdout.split("\n")


def translate(*args):
    return run([TRANSLATE, *args], check=False)


class Walks(unittest.TestCase):
    def test_each_letter_set_as_snmpwalk_prints_it(self):
        # The lines that read the same in two reference walks, one before and one after
        # ours, must be among ours; what changes in between (counters, clocks) says nothing.
        # A live reading can also move and come back (a cache's state), so a line is only
        # counted missing when it is missing again from a second and third try.
        # The one cause of difference left: the modules that snmp.var.info is made from do
        # not hold RFC1213-MIB (libsmi cannot read it without RFC-1212), which Net-SNMP
        # prefers for the ip and icmp groups.
        rfc1213 = None
        for letters in ["", "n", "s", "v", "q", "e", "t", "x", "Q"]:
            with self.subTest(letters=letters or "none"):
                before, stable, missing = self.one_try(letters)
                if rfc1213 is None:
                    rfc1213 = sum(1 for line in before if line.startswith("RFC1213-MIB::"))
                    self.assertGreater(len(stable), 1000)
                # This walk's own RFC1213-MIB lines (counters among them move between
                # walks, so the first walk's count alone is no bound for the others).
                here = sum(1 for line in before if "RFC1213-MIB::" in line)
                bound = max(rfc1213, here) + 1
                # Without letters every line that differs must be one of RFC1213-MIB's.
                named = not letters
                for _ in range(2):
                    others = [line for line in missing if "RFC1213-MIB::" not in line]
                    if len(missing) <= bound and not (named and others):
                        break
                    again = set(self.one_try(letters)[2])
                    missing = [line for line in missing if line in again]
                others = [line for line in missing if "RFC1213-MIB::" not in line]
                if named:
                    self.assertEqual(others, [])
                self.assertLessEqual(len(missing), bound, others[:10])

    @staticmethod
    def one_try(letters):
        before = reference(letters)
        mine = set(ours(letters))
        after = set(reference(letters))
        stable = [line for line in before if line in after and END_OF_VIEW not in line]
        return before, stable, [line for line in stable if line not in mine]

    def test_every_printed_name_converts_back(self):
        # The names of one whole-tree walk, printed as -O prints them (agenttranslate
        # shares the printer), then read back.
        numeric = [line.split(" = ")[0] for line in ours("n") if " = " in line]
        self.assertGreater(len(numeric), 1000)

        def each(args, names):
            out = []
            for start in range(0, len(names), 1000):
                r = translate(*args, *names[start:start + 1000])
                self.assertEqual(r.returncode, 0, r.stderr[:500])
                out += r.stdout.split("\n")[:-1]
            self.assertEqual(len(out), len(names))
            return out

        named = each([], numeric)
        back = each(["-On"], named)

        # A string index with bytes that are not text prints them as points, as Net-SNMP
        # does (usmUserEngineID): those bytes alone read back as points.
        def lossy_only(n, b):
            a, c = n.split("."), b.split(".")
            return len(a) == len(c) and all(
                x == y or (y == "46" and not 32 <= int(x) < 127) for x, y in zip(a[1:], c[1:]))
        wrong = [(n, m, b) for n, m, b in zip(numeric, named, back) if n != b and not lossy_only(n, b)]
        self.assertEqual(wrong, [])


NAMES = [
    "sysDescr.0", "SNMPv2-MIB::sysUpTime.0", "IF-MIB::ifOperStatus.1", "ifDescr",
    ".1.3.6.1.2.1.2.2.1.8.1", "mib-2", "IP-MIB::ipAddressIfIndex.ipv4.\"127.0.0.1\"",
    "DISMAN-EVENT-MIB::mteEventActions.\"_snmpd\".'_linkDown'", "hrSystemDate.0",
    "SNMP-FRAMEWORK-MIB::snmpEngineTime", "snmpEngineID.0", "IF-MIB::ifEntry",
    "SNMP-VIEW-BASED-ACM-MIB::vacmViewTreeFamilyEntry", "IF-MIB::linkDown",
    ".iso.org.dod.internet.mgmt.mib-2.system.sysName.0",
]
INET_TEXT = {"IP-MIB::ipAddressIfIndex.ipv4.\"127.0.0.1\"": ".1.3.6.1.2.1.4.34.1.3.1.4.127.0.0.1\n"}
# What -Td lines both print say the same.
TD_KEYS = ("-- FROM", "-- TEXTUAL CONVENTION", "DISPLAY-HINT", "UNITS", "INDEX", "::=")


def td_lines(text):
    out = {}
    for line in text.split("\n"):
        s = line.strip()
        for key in TD_KEYS:
            if s.startswith(key):
                value = s[len(key):].strip()
                if key == "-- FROM":
                    value = value.split(",")[0]
                out[key] = value
        if s.startswith("SYNTAX"):
            out["SYNTAX"] = s[len("SYNTAX"):].strip().split(" (")[0].replace("Integer32", "INTEGER")
    return out


class Translate(unittest.TestCase):
    def net_snmp(self, *args):
        # -IR: bare names looked up anywhere, as the programs here do.
        random = [] if args[-1].startswith(".") or "::" in args[-1] else ["-IR"]
        return run(["snmptranslate", *random, "-M", MIBS, "-m", "ALL", *args], check=False)

    def test_numeric_and_default_forms(self):
        for name in NAMES:
            with self.subTest(name=name):
                theirs = self.net_snmp("-On", name)
                mine = translate("-On", name)
                # snmptranslate reads a quoted address as its text, though snmpwalk prints
                # the address's bytes so: here it reads back as the bytes it was printed from.
                if name in INET_TEXT:
                    self.assertEqual(mine.stdout, INET_TEXT[name])
                else:
                    self.assertEqual((mine.returncode, mine.stdout), (0, theirs.stdout), mine.stderr)
                theirs = self.net_snmp(name).stdout
                mine = translate(name).stdout
                if not theirs.startswith("RFC1213-MIB::"):
                    self.assertEqual(mine, theirs)

    def test_described_nodes(self):
        for name in NAMES:
            with self.subTest(name=name):
                theirs = td_lines(self.net_snmp("-Td", name).stdout)
                mine = td_lines(translate("-Td", name).stdout)
                for key, value in mine.items():
                    if key == "::=" and name in INET_TEXT:
                        continue
                    if key in theirs:
                        self.assertEqual(value, theirs[key], key)

    def test_unknown_name(self):
        r = translate("noSuchNodeAnywhere.0")
        self.assertEqual(r.returncode, 1)
        self.assertIn("noSuchNodeAnywhere.0", r.stderr)
        self.assertEqual(r.stdout, "")


if __name__ == "__main__":
    if not shutil.which("snmpwalk") or not shutil.which("snmptranslate") or not os.path.isdir(MIBS):
        print("Net-SNMP's tools or the module folder are missing")
        sys.exit(77)
    unittest.main()
