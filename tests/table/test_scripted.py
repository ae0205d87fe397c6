#!/usr/bin/env python3
"""agenttable against scripted agents: a table with holes, the layout letters, version 1's
requests of at most 16 bindings, the exit statuses."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "walk"))
from toolstest import Agent, main, run  # noqa: E402

ENTRY = (1, 3, 6, 1, 2, 1, 2, 2, 1)
# ifTable with three columns: row 2 has no ifDescr, row 10 no ifIndex; the rest is absent.
HOLES = """
E = {entry!r}
MIB = {{
    E + (1, 1): (INTEGER, 1), E + (1, 2): (INTEGER, 2),
    E + (2, 1): (OCTET_STRING, b'lo, "the" loop'), E + (2, 10): (OCTET_STRING, b"eth0"),
    E + (3, 1): (INTEGER, 24), E + (3, 2): (INTEGER, 6), E + (3, 10): (INTEGER, 6),
    (1, 3, 6, 1, 2, 1, 3, 1): (INTEGER, 0),
}}
def handle(request, ctx):
    return [mib_response(request, MIB)]
""".format(entry=ENTRY)
COLUMNS = ("ifIndex,ifDescr,ifType,ifMtu,ifSpeed,ifPhysAddress,ifAdminStatus,ifOperStatus,"
           "ifLastChange,ifInOctets,ifInUcastPkts,ifInNUcastPkts,ifInDiscards,ifInErrors,"
           "ifInUnknownProtos,ifOutOctets,ifOutUcastPkts,ifOutNUcastPkts,ifOutDiscards,"
           "ifOutErrors,ifOutQLen,ifSpecific")
EMPTY = "," * 19


class TableScripted(unittest.TestCase):
    def table(self, address, scenario, args):
        agent = Agent(address, scenario)
        self.addCleanup(agent.close)
        return agent, run("agenttable", args + [address, "ifTable"])

    def test_holes_stay_empty_in_index_order(self):
        for version, address in (("1", "127.0.7.30"), ("2c", "127.0.7.31")):
            with self.subTest(version=version):
                agent, r = self.table(address, HOLES, ["-v", version, "-Cf", ",", "-Ci"])
                self.assertEqual((r.rc, r.err), (0, ""), r)
                self.assertEqual(r.out, "index," + COLUMNS + "\n"
                                        '1,0x1   1,"lo, ""the"" loop",0x18   24' + EMPTY + "\n"
                                        "2,0x2   2,,0x6   6" + EMPTY + "\n"
                                        "10,,eth0,0x6   6" + EMPTY + "\n")
                sizes = [len(q["varbinds"]) for q in agent.requests()]
                # Version 1 splits the columns into requests of at most sixteen; versions
                # 2c and 3 carry every column (22 of ifTable) in each request.
                if version == "1":
                    self.assertLessEqual(max(sizes), 16)
                else:
                    self.assertEqual(max(sizes), 22)
                if version == "1":
                    self.assertEqual(sizes[:2], [16, 6])  # every column, 16 at most at a time

    def test_layout_letters(self):
        cases = [
            (["-CH", "-Cf", ";"], '0x1   1;"lo, ""the"" loop";0x18   24' + ";" * 19 + "\n"),
            (["-CH", "-Cf", ","], '0x1   1,"lo, ""the"" loop",0x18   24' + "," * 19 + "\n"),
        ]
        scenario = HOLES.replace("E + (1, 2): (INTEGER, 2),", "").replace(
            "E + (3, 2): (INTEGER, 6), E + (3, 10): (INTEGER, 6),", "").replace(
            'E + (2, 10): (OCTET_STRING, b"eth0"),', "")
        for n, (letters, want) in enumerate(cases):
            _, r = self.table("127.0.7.%d" % (32 + n), scenario, ["-v", "2c"] + letters)
            self.assertEqual((r.rc, r.err, r.out), (0, "", want), r)

    def test_aligned_cells(self):
        scenario = """
E = {entry!r}
MIB = {{E + (1, 1): (INTEGER, 1), E + (2, 1): (OCTET_STRING, b"a"),
        E + (1, 2): (INTEGER, 2), E + (2, 2): (OCTET_STRING, b"longer")}}
def handle(request, ctx):
    return [mib_response(request, MIB)]
""".format(entry=ENTRY)
        _, right = self.table("127.0.7.35", scenario, ["-v", "2c", "-Cb"])
        lines = right.out.splitlines()
        self.assertEqual(lines[0].split()[:4], ["Index", "Descr", "Type", "Mtu"], right)
        self.assertEqual(lines[0][:14], "  Index  Descr")
        self.assertEqual(lines[1][:14], "0x1   1      a")
        _, left = self.table("127.0.7.36", scenario, ["-v", "2c", "-Cl"])
        self.assertEqual(left.out.splitlines()[2][:16], "0x2   2 longer  ")

    def test_error_status_and_time_out(self):
        scenario = "def handle(request, ctx):\n    return [response(request, [], error_status=5)]\n"
        _, r = self.table("127.0.7.37", scenario, ["-v", "2c"])
        self.assertEqual((r.rc, r.out, r.err), (2, "", "error in variable. error status= 5\n"))
        _, r = self.table("127.0.7.38", "def handle(request, ctx):\n    return []\n", ["-t", "1"])
        self.assertEqual((r.rc, r.out, r.err), (1, "", "communications error: receive timeout\n"))

    def test_ctrl_c_is_status_130(self):
        agent = Agent("127.0.7.40", "def handle(request, ctx):\n    return []\n")
        self.addCleanup(agent.close)
        r = run("agenttable", ["-v", "2c", "-t", "30", "127.0.7.40", "ifTable"],
                interrupt_when=agent.got_request)
        self.assertEqual((r.rc, r.out, r.err), (130, "", ""), r)

    def test_not_a_table(self):
        r = run("agenttable", ["127.0.7.39", "sysDescr"])
        self.assertEqual((r.rc, r.out, r.err), (1, "", "sysDescr is not a table or a table's entry\n"))


if __name__ == "__main__":
    main()
