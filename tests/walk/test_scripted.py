#!/usr/bin/env python3
"""agentwalk against scripted agents: what snmpd never sends, and the exit statuses."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolstest import REPO, Agent, main, run  # noqa: E402

SYSTEM = (1, 3, 6, 1, 2, 1, 1)
DESCR = "_mgmt_mib_system_sysDescr_0"
OBJECT_ID = "_mgmt_mib_system_sysObjectID_0"

# Answers every GetNext or GetBulk with the names in ctx's list, one per request.
SEQUENCE = """
NAMES = {names!r}
def handle(request, ctx):
    n = ctx.get("n", 0)
    ctx["n"] = n + 1
    name = NAMES[min(n, len(NAMES) - 1)]
    return [response(request, [(name, OCTET_STRING, b"v%d" % n)]{status})]
"""


def sequence(names, status=""):
    return SEQUENCE.format(names=[tuple(n) for n in names],
                           status=", error_status=%d, error_index=1" % status if status else "")


class ScriptedWalks(unittest.TestCase):
    def walk(self, address, scenario, args):
        agent = Agent(address, scenario)
        self.addCleanup(agent.close)
        return agent, run("agentwalk", args + [address])

    def test_backwards_is_refused_as_snmpwalk_words_it(self):
        scenario = sequence([SYSTEM + (2, 0), SYSTEM + (1, 0)])
        _, r = self.walk("127.0.7.10", scenario, ["-v", "2c", "-t", "2"])
        self.assertEqual(r.rc, 1, r)
        self.assertEqual(r.out, OBJECT_ID + "\tv0\n")
        self.assertEqual(r.err, "Error: OID not increasing: .1.3.6.1.2.1.1.2.0 >= "
                                ".1.3.6.1.2.1.1.1.0\n")
        # snmpwalk's own words for the same reply.
        agent = Agent("127.0.7.11", scenario)
        self.addCleanup(agent.close)
        theirs = subprocess.run(["snmpwalk", "-On", "-v2c", "-c", "public", "127.0.7.11"],
                                cwd=REPO, capture_output=True, text=True, timeout=60)
        self.assertEqual(theirs.returncode, 1)
        # The same words; snmpwalk breaks the line after each name.
        self.assertEqual(theirs.stderr.split(), r.err.split())

    def test_a_repeated_name(self):
        scenario = sequence([SYSTEM + (1, 0), SYSTEM + (1, 0)])
        _, r = self.walk("127.0.7.12", scenario, ["-v", "1", "-t", "2"])
        self.assertEqual((r.rc, r.out), (1, DESCR + "\tv0\n"), r)
        self.assertEqual(r.err, "Error: OID not increasing: .1.3.6.1.2.1.1.1.0 >= "
                                ".1.3.6.1.2.1.1.1.0\n")

    def test_unchecked_stops_a_loop_by_a_name_seen_before(self):
        scenario = sequence([SYSTEM + (2, 0), SYSTEM + (1, 0), SYSTEM + (2, 0)])
        _, r = self.walk("127.0.7.13", scenario, ["-v", "1", "-t", "2", "-Cc"])
        self.assertEqual(r.rc, 1, r)
        self.assertEqual(r.out, OBJECT_ID + "\tv0\n" + DESCR + "\tv1\n")
        self.assertEqual(r.err, "Error: OID repeated: .1.3.6.1.2.1.1.2.0\n")

    def test_error_status_is_status_2(self):
        _, r = self.walk("127.0.7.14", sequence([SYSTEM + (1, 0)], status=5), ["-v", "2c"])
        self.assertEqual((r.rc, r.out), (2, ""), r)
        self.assertEqual(r.err, "error in variable 1 (_mgmt_mib_system_sysDescr_0). error status= 5\n")

    def test_v1_no_such_name_is_the_end(self):
        scenario = """
def handle(request, ctx):
    return [mib_response(request, {(1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"d")})]
"""
        _, r = self.walk("127.0.7.15", scenario, ["-v", "1", "-Cp"])
        self.assertEqual((r.rc, r.out, r.err),
                         (0, DESCR + "\td\nVariables found: 1\n", ""), r)

    def test_too_big_halves_the_repetitions(self):
        scenario = """
MIB = {(1, 3, 6, 1, 2, 1, 1, n, 0): (OCTET_STRING, b"x") for n in range(1, 9)}
def handle(request, ctx):
    ctx.setdefault("asked", []).append(request["error_index"])
    if request["error_index"] > 2:
        return [response(request, [], error_status=1)]
    return [mib_response(request, MIB)]
"""
        agent, r = self.walk("127.0.7.16", scenario, ["-v", "2c", "-Cr8", "-Cp"])
        self.assertEqual((r.rc, r.err), (0, ""), r)
        self.assertTrue(r.out.endswith("Variables found: 8\n"), r)
        asked = [q["error_index"] for q in agent.requests()]
        self.assertEqual(asked[:3], [8, 4, 2])

    def test_time_out_is_status_1(self):
        scenario = "def handle(request, ctx):\n    return []\n"
        _, r = self.walk("127.0.7.17", scenario, ["-t", "1"])
        self.assertEqual((r.rc, r.out, r.err), (1, "", "communications error: receive timeout\n"))

    def test_ctrl_c_keeps_what_was_printed(self):
        scenario = """
def handle(request, ctx):
    if ctx.get("n"):
        return []
    ctx["n"] = 1
    return [response(request, [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"d")])]
"""
        agent = Agent("127.0.7.18", scenario)
        self.addCleanup(agent.close)
        r = run("agentwalk", ["-v", "2c", "-t", "30", "127.0.7.18"],
                interrupt_when=lambda: len(agent.requests()) >= 2)
        self.assertEqual((r.rc, r.out), (130, DESCR + "\td\n"), r)


if __name__ == "__main__":
    main()
