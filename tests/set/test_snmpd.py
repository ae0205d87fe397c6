#!/usr/bin/env python3
"""agentset against Debian's snmpd (tests/set/snmpd.conf), each value read back with snmpget."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "walk"))
from toolstest import SNMPD, V3_WRITER, main, netsnmp, run  # noqa: E402

CONTACT = "1.3.6.1.2.1.1.4.0"
LOCATION = "1.3.6.1.2.1.1.6.0"
NAME = "1.3.6.1.2.1.1.5.0"
AUTHEN_TRAPS = "1.3.6.1.2.1.11.30.0"  # snmpEnableAuthenTraps: a writable INTEGER
WRITE = {"1": ["-v", "1", "-c", "private"], "2c": ["-v", "2c", "-c", "private"], "3": V3_WRITER}


def read_back(oid):
    rc, out, err = netsnmp("snmpget", ["-v2c", "-c", "public", SNMPD, oid])
    assert rc == 0, err
    return out.split(" = ", 1)[1].strip()


class SetReadBack(unittest.TestCase):
    def test_each_letter_in_each_version(self):
        cases = [
            (CONTACT, "s", "set by agentset", 'Hex-STRING: 73 65 74 20 62 79 20 61 67 65 6E 74 73 65 74',
             "_mgmt_mib_system_sysContact_0\tset by agentset\n"),
            (LOCATION, "x", "0a 1B ff", "Hex-STRING: 0A 1B FF",
             "_mgmt_mib_system_sysLocation_0\ta 1b ff \n"),
            (LOCATION, "x", "414243", "Hex-STRING: 41 42 43", "_mgmt_mib_system_sysLocation_0\tABC\n"),
            (NAME, "d", "10 27 255", "Hex-STRING: 0A 1B FF", "_mgmt_mib_system_sysName_0\ta 1b ff \n"),
            (CONTACT, "b", "1 9", "Hex-STRING: 40 40", "_mgmt_mib_system_sysContact_0\t@@\n"),
            (AUTHEN_TRAPS, "i", "1", "INTEGER: 1",
             "_mgmt_mib_snmp_snmpEnableAuthenTraps_0\t0x1   1\n"),
            (AUTHEN_TRAPS, "i", "2", "INTEGER: 2",
             "_mgmt_mib_snmp_snmpEnableAuthenTraps_0\t0x2   2\n"),
        ]
        for version, options in WRITE.items():
            for oid, letter, value, back, printed in cases:
                with self.subTest(version=version, letter=letter, value=value):
                    r = run("agentset", options + [SNMPD, oid, letter, value])
                    self.assertEqual((r.rc, r.err, r.out), (0, "", printed), r)
                    self.assertEqual(read_back(oid), back)

    def test_every_binding_in_one_request(self):
        r = run("agentset", WRITE["2c"] + [SNMPD, CONTACT, "s", "one", LOCATION, "s", "two",
                                           NAME, "d", "65"])
        self.assertEqual((r.rc, r.err), (0, ""), r)
        self.assertEqual(len(r.out.splitlines()), 3)
        self.assertEqual([read_back(o) for o in (CONTACT, LOCATION, NAME)],
                         ["Hex-STRING: 6F 6E 65", "Hex-STRING: 74 77 6F", "Hex-STRING: 41"])

    def test_error_statuses_name_the_binding(self):
        cases = [
            # A wrong type for the variable (v2c wrongType 7; v1 badValue 3).
            ("2c", [CONTACT, "s", "ok", "sysUpTime.0", "t", "5"], 17, 2),
            ("2c", [CONTACT, "u", "5"], 7, 1),
            ("1", [CONTACT, "n", "x"], 3, 1),
        ]
        for version, words, status, index in cases:
            with self.subTest(words=words):
                r = run("agentset", WRITE[version] + [SNMPD] + words)
                self.assertEqual(r.rc, 2, r)
                self.assertRegex(r.err, r"^error in variable %d \(_mgmt_mib_system_[A-Za-z]+_0\)\. "
                                        r"error status= %d\n$" % (index, status))

    def test_read_only_community_is_refused(self):
        r = run("agentset", ["-v", "2c", "-c", "public", SNMPD, CONTACT, "s", "no"])
        self.assertEqual(r.rc, 2, r)
        self.assertRegex(r.err, r"^error in variable 1 .*error status= (16|17|6)\n$")


if __name__ == "__main__":
    main()
