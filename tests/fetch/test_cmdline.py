#!/usr/bin/env python3
"""agentfetch's command line: counts, -c, agent forms, variables that do not convert."""

import os
import tempfile
import unittest

from fetchtest import USAGE, Agent, main, run_fetch

AGENT = "127.0.3.20"
DESCR = "_mgmt_mib_system_sysDescr_0"


def usage(count):
    return "wrong number of command line arguments %d\n" % count + USAGE


# Runs that end before anything is sent: (arguments, exit status, standard error).
REFUSED = [
    ([], 1, usage(0)),
    ([AGENT], 1, usage(1)),
    (["-c", "public"], 1, usage(0)),
    (["-c", "public", AGENT], 1, usage(1)),
    (["-cxyz", "public", AGENT], 1, usage(1)),
    (["255.255.255.255", DESCR], 1, "couldn't convert 255.255.255.255\n"),
    (["127.0.3.x", DESCR], 1, "couldn't convert 127.0.3.x\n"),
    (["-c", "", AGENT, DESCR], 1, "communications error: no session id length in send\n"),
]

# Runs against the scripted agent: (arguments, community sent, names sent, standard error).
SENT = [
    ([AGENT, DESCR], b"public", [DESCR], ""),
    (["-c", "private", AGENT, DESCR], b"private", [DESCR], ""),
    (["-cxyz", "secret", AGENT, DESCR], b"secret", [DESCR], ""),
    ([AGENT, "sysDescr_0", DESCR], b"public", [DESCR],
     "converter error: unknown variable\nvariable sysDescr_0 ignored\n"),
    ([AGENT, "_no_such_thing", "bogus"], b"public", [],
     "converter error: unknown variable\nvariable _no_such_thing ignored\n"
     "converter error: unknown variable\nvariable bogus ignored\n"),
]

SCENARIO = """
MIB = {(1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"scripted agent")}
def handle(request, ctx):
    return [mib_response(request, MIB)]
"""

OIDS = {DESCR: (1, 3, 6, 1, 2, 1, 1, 1, 0)}


class CommandLineTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.agent = Agent(AGENT, SCENARIO)

    @classmethod
    def tearDownClass(cls):
        cls.agent.close()

    def test_refused_before_sending(self):
        for args, rc, err in REFUSED:
            with self.subTest(args=args):
                r = run_fetch(args)
                self.assertEqual((r.rc, r.err, r.out), (rc, err, ""), r)

    def test_unknown_host_name(self):
        r = run_fetch(["nosuchhost.invalid", DESCR], offline=True)
        self.assertEqual((r.rc, r.err, r.out),
                         (1, "couldn't get address for nosuchhost.invalid\n", ""), r)

    def test_requests_sent(self):
        for args, community, names, err in SENT:
            with self.subTest(args=args):
                seen = len(self.agent.requests())
                r = run_fetch(args)
                self.assertEqual((r.rc, r.err), (0, err), r)
                self.assertEqual(r.out, "".join(n + "\tscripted agent\n" for n in names))
                sent = self.agent.requests()[seen:]
                self.assertEqual(len(sent), 1)
                self.assertEqual(bytes.fromhex(sent[0]["community"]), community)
                self.assertEqual(sent[0]["tag"], 0xA0)
                self.assertEqual(sent[0]["req_id"], r.pid)
                self.assertEqual([tuple(b[0]) for b in sent[0]["varbinds"]],
                                 [OIDS[n] for n in names])
                self.assertTrue(all(b[1] == 0x05 for b in sent[0]["varbinds"]))

    @unittest.skipIf(os.path.exists("/usr/local/etc/snmp.var"), "an installed snmp.var exists")
    def test_without_definitions_file(self):
        with tempfile.TemporaryDirectory() as folder:
            seen = len(self.agent.requests())
            r = run_fetch([AGENT, DESCR], cwd=folder)
        self.assertEqual((r.rc, r.out), (0, ""), r)
        self.assertEqual(r.err, "converter error: no initialization file\n"
                                "variable %s ignored\n" % DESCR)
        self.assertEqual(self.agent.requests()[seen]["varbinds"], [])


if __name__ == "__main__":
    main()
