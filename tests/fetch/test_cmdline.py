#!/usr/bin/env python3
"""agentfetch's command line against a scripted agent: counts, options in any order with
their values joined or separate, help and version, agent forms, variables that do not
convert, and the exit status of each kind of end."""

import os
import tempfile
import time
import unittest

from fetchtest import USAGE, Agent, main, run_fetch

AGENT = "127.0.3.20"
# Drops the first request of every id and answers the same request sent again.
AGENT_SECOND_TRY = "127.0.3.22"
DESCR = "_mgmt_mib_system_sysDescr_0"
MISSING = "_mgmt_mib_system_sysDescr_7"  # no such instance: error status noSuchName
MISSPELT = "_mgmt_mib_system_sysDesc_0"
UNKNOWN = "converter error: unknown variable\n"
STATUS_2 = "error in variable. error status= 2\n"
GOT = DESCR + "\tscripted agent\n"


def usage(count):
    return "wrong number of command line arguments %d\n" % count + USAGE


def ignored(name):
    return UNKNOWN + "variable %s ignored\n" % name


def help_text(out):
    """The help lists every option of this program and the exit statuses."""
    words = ["usage agentfetch ", "-c community", "-t seconds", "-r retries", "-v version",
             "-h, --help",
             "-V, --version", "agent", "variable", "Exit status"]
    return out.startswith("usage agentfetch ") and all(w in out for w in words)


# (arguments, exit status, standard output (a text, or a test of it), standard error,
#  what the agent received: None for nothing, else (community, [variable names]) in a
#  version 1 message, or (community, [variable names], message version)).
CASES = [
    # Counting, as before the options existed.
    ([], 1, "", usage(0), None),
    ([AGENT], 1, "", usage(1), None),
    (["-c"], 1, "", usage(1), None),
    (["-t"], 1, "", usage(1), None),
    (["-c", "public"], 1, "", usage(0), None),
    (["-c", "public", AGENT], 1, "", usage(1), None),
    (["-cxyz", "public", AGENT], 1, "", usage(1), None),
    (["-t", "5", "-r", "1", AGENT], 1, "", usage(1), None),
    # Help and version.
    (["-h"], 0, help_text, "", None),
    (["--help"], 0, help_text, "", None),
    (["-V"], 0, "agentfetch 3.1\n", "", None),
    (["--version"], 0, "agentfetch 3.1\n", "", None),
    (["-t", "5", "-V", AGENT, DESCR], 0, "agentfetch 3.1\n", "", None),
    # Options in any order, values joined or separate; -c keeps its two-character rule.
    ([AGENT, DESCR], 0, GOT, "", (b"public", [DESCR])),
    (["-c", "private", AGENT, DESCR], 0, GOT, "", (b"private", [DESCR])),
    (["-cxyz", "secret", AGENT, DESCR], 0, GOT, "", (b"secret", [DESCR])),
    (["-t", "5", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR])),
    (["-t5", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR])),
    (["-r", "2", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR])),
    (["-r2", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR])),
    (["-t32767", "-r", "32767", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR])),
    (["-r1", "-c", "c1", "-t", "9", AGENT, DESCR], 0, GOT, "", (b"c1", [DESCR])),
    (["-t", "9", "-c", "c2", "-r1", AGENT, DESCR], 0, GOT, "", (b"c2", [DESCR])),
    (["-c", "first", "-c", "last", AGENT, DESCR], 0, GOT, "", (b"last", [DESCR])),
    (["-c", "-t", AGENT, DESCR], 0, GOT, "", (b"-t", [DESCR])),
    # The SNMP version, joined or separate, before or after -c; 1 is the default's.
    (["-v", "1", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR], 0)),
    (["-v1", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR], 0)),
    (["-v", "2c", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR], 1)),
    (["-v2c", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR], 1)),
    (["-c", "c3", "-v", "2c", AGENT, DESCR], 0, GOT, "", (b"c3", [DESCR], 1)),
    (["-v2c", "-c", "c4", AGENT, DESCR], 0, GOT, "", (b"c4", [DESCR], 1)),
    (["-v", "2c", "-v", "1", AGENT, DESCR], 0, GOT, "", (b"public", [DESCR], 0)),
    (["-v2c", AGENT, MISSING], 0, MISSING + "\tnoSuchObject\n", "", (b"public", [MISSING], 1)),
    (["-v", "4", AGENT, DESCR], 1, "", "unknown SNMP version 4 (use 1, 2c or 3)\n" + USAGE, None),
    (["-v2", AGENT, DESCR], 1, "", "unknown SNMP version 2 (use 1, 2c or 3)\n" + USAGE, None),
    (["-v", "2C", AGENT, DESCR], 1, "", "unknown SNMP version 2C (use 1, 2c or 3)\n" + USAGE,
     None),
    # Version 3: its options, checked before anything is sent.
    (["-v", "3", AGENT, DESCR], 1, "", "-v 3 needs a user name (-u user)\n", None),
    (["-u", "bob", AGENT, DESCR], 1, "", "options -u -l -a -A -x -X -n need -v 3\n", None),
    (["-v2c", "-A", "passphrase", AGENT, DESCR], 1, "",
     "options -u -l -a -A -x -X -n need -v 3\n", None),
    (["-v3", "-u", "bob", "-l", "auth", AGENT, DESCR], 1, "",
     "option -l: unknown security level auth (use noAuthNoPriv, authNoPriv or authPriv)\n"
     + USAGE, None),
    (["-v3", "-u", "bob", "-a", "SHA1", AGENT, DESCR], 1, "",
     "option -a: unknown authentication protocol SHA1 (use MD5, SHA, SHA-224, SHA-256, "
     "SHA-384 or SHA-512)\n" + USAGE, None),
    (["-v3", "-u", "bob", "-x", "3DES", AGENT, DESCR], 1, "",
     "option -x: unknown privacy protocol 3DES (use AES, AES-192, AES-256 or DES)\n" + USAGE,
     None),
    (["-v3", "-u", "b" * 33, AGENT, DESCR], 1, "",
     "option -u: a user name has at most 32 characters\n" + USAGE, None),
    (["-v3", "-u", "bob", "-n", "c" * 33, AGENT, DESCR], 1, "",
     "option -n: a context name has at most 32 characters\n" + USAGE, None),
    (["-v3", "-u", "bob", "-A", "short", AGENT, DESCR], 1, "",
     "the authentication passphrase is shorter than 8 characters\n", None),
    (["-v3", "-u", "bob", "-l", "authPriv", "-A", "long enough", AGENT, DESCR], 1, "",
     "security level authPriv needs a privacy passphrase (-X or AGENT_PRIV_PASSPHRASE)\n",
     None),
    (["-c", "x", "-v"], 1, "", "option -v needs a value (version)\n" + USAGE, None),
    # Bad and missing option values; unknown options.
    (["-t", "abc", AGENT, DESCR], 1, "",
     "option -t: abc is not a number from 0 to 32767\n" + USAGE, None),
    (["-t32768", AGENT, DESCR], 1, "",
     "option -t: 32768 is not a number from 0 to 32767\n" + USAGE, None),
    (["-t", "", AGENT, DESCR], 1, "", "option -t:  is not a number from 0 to 32767\n" + USAGE,
     None),
    (["-r-1", AGENT, DESCR], 1, "", "option -r: -1 is not a number from 0 to 32767\n" + USAGE,
     None),
    (["-r", "1x", AGENT, DESCR], 1, "", "option -r: 1x is not a number from 0 to 32767\n" + USAGE,
     None),
    (["-r", "5", "-t"], 1, "", "option -t needs a value (seconds)\n" + USAGE, None),
    (["-t", "5", "-r"], 1, "", "option -r needs a value (retries)\n" + USAGE, None),
    (["-q", AGENT, DESCR], 1, "", "unknown option -q\n" + USAGE, None),
    (["--", AGENT, DESCR], 1, "", "unknown option --\n" + USAGE, None),
    (["-t", "5", "--verbose", AGENT, DESCR], 1, "", "unknown option --verbose\n" + USAGE, None),
    (["-", AGENT, DESCR], 1, "", "unknown option -\n" + USAGE, None),
    # Agent addresses: what does not fit its bytes is refused, never sent elsewhere.
    (["255.255.255.255", DESCR], 1, "", "couldn't convert 255.255.255.255\n", None),
    (["127.0.3.x", DESCR], 1, "", "couldn't convert 127.0.3.x\n", None),
    (["127.0.0.300", DESCR], 1, "", "couldn't convert 127.0.0.300\n", None),
    (["999.1.1.1", DESCR], 1, "", "couldn't convert 999.1.1.1\n", None),
    (["127.0.256.1", DESCR], 1, "", "couldn't convert 127.0.256.1\n", None),
    (["127.0.65536", DESCR], 1, "", "couldn't convert 127.0.65536\n", None),
    (["127.16777216", DESCR], 1, "", "couldn't convert 127.16777216\n", None),
    (["127.0.3.4294967316", DESCR], 1, "", "couldn't convert 127.0.3.4294967316\n", None),
    (["1.2.3.4.5", DESCR], 1, "", "couldn't convert 1.2.3.4.5\n", None),
    (["127.0.788", DESCR], 0, GOT, "", (b"public", [DESCR])),   # c in the low 16 bits
    (["127.788", DESCR], 0, GOT, "", (b"public", [DESCR])),     # b in the low 24 bits
    (["127.000.003.020", DESCR], 0, GOT, "", (b"public", [DESCR])),
    # Exit status: 1 for any refused variable (the others are still asked), 2 for an
    # error status, nothing sent when no variable converted.
    ([AGENT, MISSING], 2, MISSING + "\tNULL\n", STATUS_2, (b"public", [MISSING])),
    ([AGENT, MISSPELT, DESCR], 1, GOT, ignored(MISSPELT), (b"public", [DESCR])),
    ([AGENT, DESCR, MISSPELT], 1, GOT, ignored(MISSPELT), (b"public", [DESCR])),
    ([AGENT, MISSPELT, MISSING], 1, MISSING + "\tNULL\n", ignored(MISSPELT) + STATUS_2,
     (b"public", [MISSING])),
    ([AGENT, MISSPELT, "_no_such_thing"], 1, "", ignored(MISSPELT) + ignored("_no_such_thing"),
     None),
    (["-c", "", AGENT, DESCR], 1, "", "communications error: no session id length in send\n",
     None),
    # Every name form; replies are named in the full form whatever was typed.
    ([AGENT, "sysDescr_0", DESCR], 0, GOT * 2, "", (b"public", [DESCR, DESCR])),
    ([AGENT, "1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.1.0"], 0, GOT * 2, "",
     (b"public", [DESCR, DESCR])),
    ([AGENT, "sysDescr.0", "SYSDESCR.0"], 0, GOT * 2, "", (b"public", [DESCR, DESCR])),
    ([AGENT, "bogus", "1.3.x", "bogus.0", ".", "1..3", DESCR], 1, GOT,
     "sorry, quick lookup failed on variable bogus\n" + ignored("bogus") + ignored("1.3.x") +
     "sorry, quick lookup failed on variable bogus.0\n" + ignored("bogus.0") + ignored(".") +
     ignored("1..3"), (b"public", [DESCR])),
]

SCENARIO = """
MIB = {(1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"scripted agent")}
def handle(request, ctx):
    return [mib_response(request, MIB)]
"""

SECOND_TRY = """
MIB = {(1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"scripted agent")}
def handle(request, ctx):
    seen = ctx.setdefault("seen", set())
    if request["req_id"] not in seen:
        seen.add(request["req_id"])
        return []
    return [mib_response(request, MIB)]
"""

OIDS = {DESCR: (1, 3, 6, 1, 2, 1, 1, 1, 0), MISSING: (1, 3, 6, 1, 2, 1, 1, 1, 7)}


def requests_of(agent, pid, count=1):
    """The requests of the run with process id pid (its request id), once count of them
    are logged or a bound has passed: the program may end before the agent logs."""
    limit = time.monotonic() + 10
    while True:
        sent = [s for s in agent.requests() if s["req_id"] == pid]
        if len(sent) >= count or time.monotonic() > limit:
            return sent
        time.sleep(0.02)


class CommandLineTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.agent = Agent(AGENT, SCENARIO)

    @classmethod
    def tearDownClass(cls):
        cls.agent.close()

    def check_sent(self, expected, r):
        if expected is None:
            # A run that sent waited for the reply, which the agent sends after logging.
            self.assertEqual([s for s in self.agent.requests() if s["req_id"] == r.pid], [], r)
            return
        sent = requests_of(self.agent, r.pid)
        community, names = expected[:2]
        version = expected[2] if len(expected) > 2 else 0
        self.assertEqual(len(sent), 1, r)
        self.assertEqual(sent[0]["version"], version)
        self.assertEqual(bytes.fromhex(sent[0]["community"]), community)
        self.assertEqual(sent[0]["tag"], 0xA0)
        self.assertEqual(sent[0]["req_id"], r.pid)
        self.assertEqual([tuple(b[0]) for b in sent[0]["varbinds"]], [OIDS[n] for n in names])
        self.assertTrue(all(b[1] == 0x05 for b in sent[0]["varbinds"]))

    def test_command_lines(self):
        for args, rc, out, err, expected in CASES:
            with self.subTest(args=args):
                r = run_fetch(args)
                self.assertEqual((r.rc, r.err), (rc, err), r)
                if callable(out):
                    self.assertTrue(out(r.out), r)
                else:
                    self.assertEqual(r.out, out, r)
                self.check_sent(expected, r)

    def test_unknown_host_name(self):
        r = run_fetch(["nosuchhost.invalid", DESCR], offline=True)
        self.assertEqual((r.rc, r.err, r.out),
                         (1, "couldn't get address for nosuchhost.invalid\n", ""), r)

    def test_retry_after_receive_timeout(self):
        agent = Agent(AGENT_SECOND_TRY, SECOND_TRY)
        self.addCleanup(agent.close)
        for args in (["-t", "1", "-r", "1"], ["-r1", "-t1"], ["-t1", "-r", "3"]):
            with self.subTest(args=args):
                r = run_fetch(args + [AGENT_SECOND_TRY, DESCR])
                self.assertEqual((r.rc, r.err, r.out), (0, "", GOT), r)
                self.assertEqual(len(requests_of(agent, r.pid, 2)), 2)
        # Without retries the first time-out ends the run; "-t0" still sends.
        for args in (["-t1", "-r0"], ["-t0", "-r0"], ["-t", "0"]):
            with self.subTest(args=args):
                r = run_fetch(args + [AGENT_SECOND_TRY, DESCR])
                self.assertEqual((r.rc, r.err, r.out),
                                 (1, "communications error: receive timeout\n", ""), r)
                self.assertEqual(len(requests_of(agent, r.pid)), 1)

    @unittest.skipIf(os.path.exists("/usr/local/etc/snmp.var"), "an installed snmp.var exists")
    def test_without_definitions_file(self):
        with tempfile.TemporaryDirectory() as folder:
            r = run_fetch([AGENT, DESCR], cwd=folder)
        self.assertEqual((r.rc, r.out), (1, ""), r)
        self.assertEqual(r.err, "converter error: no initialization file\n"
                                "variable %s ignored\n" % DESCR)
        self.check_sent(None, r)


if __name__ == "__main__":
    main()
