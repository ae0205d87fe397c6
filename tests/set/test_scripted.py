#!/usr/bin/env python3
"""agentset against scripted agents: the bindings sent for each type letter (beside
snmpset's to the same agent), values refused before anything is sent, a reply that blames
its second binding, a time-out."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "walk"))
from toolstest import REPO, Agent, main, run  # noqa: E402

# Answers every Set with its own bindings; the log keeps what came.
ECHO = """
def handle(request, ctx):
    return [response(request, [(n, t, v) for n, t, v in request["varbinds"]])]
"""
OID = "1.3.6.1.2.1.1.4.0"


class SetScripted(unittest.TestCase):
    def agent(self, address, scenario=ECHO):
        agent = Agent(address, scenario)
        self.addCleanup(agent.close)
        return agent

    def test_each_letter_encodes_as_snmpset_does(self):
        cases = [("i", "-2147483646"), ("i", "2147483646"), ("i", "-128"), ("i", "0"), ("u", "4294967295"), ("t", "12345"),
                 ("a", "10.1.2.255"), ("o", "1.3.6.1.2.1.1.1.0"), ("s", "text"), ("s", ""),
                 ("x", "0a 1B ff"), ("x", "0a1bff"), ("d", "10 27 255"), ("n", "x"),
                 ("b", "0 7 8 15"), ("b", "3")]
        agent = self.agent("127.0.7.20")
        for letter, value in cases:
            with self.subTest(letter=letter, value=value):
                r = run("agentset", ["-v", "2c", "127.0.7.20", OID, letter, value])
                self.assertEqual((r.rc, r.err), (0, ""), r)
                theirs = subprocess.run(["snmpset", "-v2c", "-c", "public", "127.0.7.20", OID,
                                         letter, value], cwd=REPO, capture_output=True, timeout=60)
                self.assertEqual(theirs.returncode, 0, theirs.stderr)
                sent = [q["varbinds"] for q in agent.requests()][-2:]
                self.assertEqual(sent[0], sent[1])

    def test_an_object_identifier_in_any_name_form(self):
        agent = self.agent("127.0.7.21")
        for value in ("sysDescr.0", "_mgmt_mib_system_sysDescr_0", ".1.3.6.1.2.1.1.1.0"):
            r = run("agentset", ["127.0.7.21", OID, "o", value])
            self.assertEqual(r.rc, 0, r)
            self.assertEqual(r.out, "_mgmt_mib_system_sysContact_0\t1 3 6 1 2 1 1 1 0 \n")
        self.assertEqual(len(agent.requests()), 3)

    def test_refused_before_anything_is_sent(self):
        cases = [
            ("i", "2147483647", "variable %s: value 2147483647 is not an integer from "
                                "-2147483646 to 2147483646\n"),
            ("i", "12a", "variable %s: value 12a is not an integer from -2147483646 to 2147483646\n"),
            ("u", "-1", "variable %s: value -1 is not a number from 0 to 4294967295\n"),
            ("t", "4294967296", "variable %s: value 4294967296 is not a number from 0 to 4294967295\n"),
            ("a", "1.2.3", "variable %s: value 1.2.3 is not an IPv4 address (a.b.c.d)\n"),
            ("a", "1.2.3.256", "variable %s: value 1.2.3.256 is not an IPv4 address (a.b.c.d)\n"),
            ("x", "0a1", "variable %s: value 0a1 is not hex octets (an odd number of digits)\n"),
            ("x", "0g", "variable %s: value 0g is not hex octets\n"),
            ("d", "1 256", "variable %s: value 1 256 is not decimal octets from 0 to 255\n"),
            ("b", "2048", "variable %s: value 2048 is not bit numbers from 0 to 2047\n"),
            ("q", "1", "variable %s: unknown type q (use i u t a o s x d n b)\n"),
            ("ii", "1", "variable %s: unknown type ii (use i u t a o s x d n b)\n"),
        ]
        agent = self.agent("127.0.7.22")
        for letter, value, message in cases:
            with self.subTest(letter=letter, value=value):
                # The bad binding second: the first one is not sent either.
                r = run("agentset", ["127.0.7.22", OID, "s", "fine", "sysName.0", letter, value])
                self.assertEqual((r.rc, r.out, r.err), (1, "", message % "sysName.0"), r)
        self.assertEqual(agent.requests(), [])

    def test_reply_blaming_its_second_binding(self):
        scenario = """
def handle(request, ctx):
    return [response(request, [(n, t, v) for n, t, v in request["varbinds"]],
                     error_status=10, error_index=2)]
"""
        self.agent("127.0.7.23", scenario)
        r = run("agentset", ["-v", "2c", "127.0.7.23", OID, "s", "a", "sysLocation.0", "i", "5"])
        self.assertEqual(r.rc, 2, r)
        self.assertEqual(r.err, "error in variable 2 (_mgmt_mib_system_sysLocation_0). "
                                "error status= 10\n")
        self.assertEqual(r.out, "_mgmt_mib_system_sysContact_0\ta\n"
                                "_mgmt_mib_system_sysLocation_0\t0x5   5\n")

    def test_time_out_is_status_1(self):
        self.agent("127.0.7.24", "def handle(request, ctx):\n    return []\n")
        r = run("agentset", ["-t", "1", "127.0.7.24", OID, "s", "a"])
        self.assertEqual((r.rc, r.out, r.err), (1, "", "communications error: receive timeout\n"))

    def test_ctrl_c_is_status_130(self):
        agent = self.agent("127.0.7.25", "def handle(request, ctx):\n    return []\n")
        r = run("agentset", ["-t", "30", "127.0.7.25", OID, "s", "a"],
                interrupt_when=agent.got_request)
        self.assertEqual((r.rc, r.out, r.err), (130, "", ""), r)

    def test_wrong_counts(self):
        for words in (["h"], ["h", OID], ["h", OID, "s"], ["h", OID, "s", "a", "b"]):
            r = run("agentset", words)
            self.assertEqual(r.rc, 1, r)
            self.assertTrue(r.err.startswith("wrong number of command line arguments"), r)
            self.assertTrue(r.err.endswith("usage agentset [-c community] agent variable type "
                                           "value...\n"), r)


if __name__ == "__main__":
    main()
