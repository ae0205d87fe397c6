#!/usr/bin/env python3
"""agenttable against Debian's snmpd, cell by cell beside snmpbulkwalk -On of the same table,
and with -O beside snmptable -Cf of the same numeric OID.

(snmptable needs the MIB modules of the table, which Debian's snmp package does not ship:
given a numeric OID without them it answers "Was that a table?". It is given the modules of
../shared/mibs when they are there.)
"""

import csv
import io
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "walk"))
import toolstest  # noqa: E402
from toolstest import SNMPD, V3_READER, main, netsnmp, run  # noqa: E402

ENTRIES = {
    "ifTable": "_iso_org_dod_internet_mgmt_mib_interfaces_ifTable_ifEntry",
    "ipAddrTable": "_iso_org_dod_internet_mgmt_mib_ip_ipAddrTable_ipAddrEntry",
    "sysORTable": "_iso_org_dod_internet_mgmt_mib_system_sysORTable_sysOREntry",
}
NUMERIC = {"ifTable": "1.3.6.1.2.1.2.2", "ipAddrTable": "1.3.6.1.2.1.4.20",
           "sysORTable": "1.3.6.1.2.1.1.9"}
MIBS = os.path.join(toolstest.REPO, "..", "shared", "mibs")
VERSIONS = {"1": ["-v", "1", "-c", "public"], "2c": ["-v", "2c", "-c", "public"], "3": V3_READER}


def walk_cells(entry, options):
    """{(column number, index text): (type, value)} from a walk of the entry (snmpwalk in version 1)."""
    entry_oid = toolstest._paths()[entry]
    tool = "snmpwalk" if options[1] == "1" else "snmpbulkwalk"
    rc, out, err = netsnmp(tool, options + [SNMPD, ".".join(map(str, entry_oid))])
    assert rc == 0, err
    cells = {}
    for name, kind, value in toolstest.theirs(out):
        column, index = name[len(entry_oid)], ".".join(map(str, name[len(entry_oid) + 1:]))
        cells[(column, index)] = (kind, value)
    return cells


class TableBesideTheWalk(unittest.TestCase):
    def test_tables_in_each_version(self):
        for table, entry in ENTRIES.items():
            for version, options in VERSIONS.items():
                with self.subTest(table=table, version=version):
                    r = run("agenttable", options + ["-Ci", "-Cf", ",", SNMPD, table])
                    self.assertEqual((r.rc, r.err), (0, ""), r)
                    rows = list(csv.reader(io.StringIO(r.out)))
                    header, body = rows[0], rows[1:]
                    self.assertEqual(header[0], "index")
                    columns = [toolstest._paths()[entry + "_" + h][-1] for h in header[1:]]
                    cells = walk_cells(entry, options)
                    self.assertTrue(body)
                    self.assertEqual([row[0] for row in body],
                                     sorted({i for _, i in cells},
                                            key=lambda t: tuple(int(n) for n in t.split("."))))
                    shown = 0
                    for row in body:
                        for column, text in zip(columns, row[1:]):
                            kind_value = cells.get((column, row[0]))
                            if kind_value is None:
                                self.assertEqual(text, "", (column, row[0]))
                                continue
                            shown += 1
                            kind, value = kind_value
                            if kind in toolstest.MOVING or (kind == "" and value.isdigit()):
                                self.assertRegex(text, r"^0x[0-9a-f]+   [0-9]+$")
                            else:
                                self.assertTrue(toolstest.same_value(kind, value, text),
                                                (column, row[0], kind, value, text))
                    self.assertEqual(shown, len(cells))

    @unittest.skipUnless(os.path.isdir(MIBS), "no module folder for snmptable")
    def test_output_forms_beside_snmptable(self):
        # snmptable leaves out the columns that cannot be read (an index the agent does not
        # serve) and shows an absent cell as "?"; a cell that moves between two snmptable
        # runs around ours (a counter of the loopback's own traffic) says nothing.
        def theirs(version, oid):
            r = subprocess.run(["snmptable", "-v" + version, "-c", "public", "-M", MIBS, "-m", "ALL",
                                "-Ci", "-Cf", ",", SNMPD, oid], capture_output=True, text=True,
                               timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
            rows = list(csv.reader(io.StringIO(r.stdout.split("\n\n", 1)[1])))
            # snmptable does not quote a cell holding the separator: such a row is read
            # as more cells than columns, and none of its cells can be placed.
            return rows[0], {row[0]: dict(zip(rows[0], row)) if len(row) == len(rows[0]) else {}
                             for row in rows[1:]}

        for table, oid in NUMERIC.items():
            for version in ("1", "2c"):
                with self.subTest(table=table, version=version):
                    head, before = theirs(version, oid)
                    r = run("agenttable", ["-v", version, "-c", "public", "-OS", "-Ci", "-Cf", ",",
                                           SNMPD, oid])
                    self.assertEqual((r.rc, r.err), (0, ""), r)
                    rows = list(csv.reader(io.StringIO(r.out)))
                    mine = {row[0]: dict(zip(rows[0], row)) for row in rows[1:]}
                    _, after = theirs(version, oid)
                    self.assertTrue(set(head) <= set(rows[0]), (head, rows[0]))
                    self.assertEqual(sorted(mine), sorted(before))
                    compared = 0
                    for index, cells in before.items():
                        for name in cells:
                            if cells[name] != after.get(index, {}).get(name):
                                continue
                            want, got = ("" if cells[name] == "?" else cells[name]), mine[index][name]
                            # The modules here hold no readable RFC1213-MIB, which Net-SNMP
                            # names the ip group from: the name after the module is the same.
                            if want.startswith("RFC1213-MIB::"):
                                want, got = want.split("::", 1)[1], got.split("::", 1)[-1]
                            self.assertEqual(got, want, (index, name))
                            compared += 1
                    self.assertGreater(compared, len(before))

    def test_aligned_and_brief(self):
        r = run("agenttable", ["-v", "2c", "-Cb", SNMPD, "sysORTable"])
        self.assertEqual((r.rc, r.err), (0, ""), r)
        lines = r.out.splitlines()
        self.assertEqual(lines[0].split(), ["Index", "ID", "Descr", "UpTime"])
        self.assertEqual(len({len(line) for line in lines}), 1, r.out)  # right-aligned


if __name__ == "__main__":
    main()
