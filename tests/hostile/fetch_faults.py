#!/usr/bin/env python3
"""agentfetch against scripted agents and crafted files, faults found from the outside:
what may end a wait (only a Response), an agent back with a new engine, replies beyond
version 1's budget, requests too long for a message, object identifiers as X.690 gives
them, names without a definitions file or misspelt, the definitions file rewritten while
a reply is awaited, an index made stale by an edit within its second, and a crafted
index whose nodes chain deeper than an identifier.

    AGENTFETCH=... SOURCE_DIR=... fetch_faults.py

Each case owns an address of 127.0.5.150 to 127.0.5.169."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "fetch"))
from fetchtest import REPO, Agent, main, run_fetch  # noqa: E402
from test_v3scripted import AUTH, COMMON, RIGHT  # noqa: E402

DESCR = "_mgmt_mib_system_sysDescr_0"
DESCR_OID = "(1, 3, 6, 1, 2, 1, 1, 1, 0)"
OBJID = "_mgmt_mib_system_sysObjectID_"
MIB2VAR = os.environ.get("MIB2VAR", "")


def chain_index(text, depth):
    """The index of nodes 1 to depth, each the only child of the one before, for the
    definitions file of stat result text (its size and time to the nanosecond)."""
    count = depth + 1
    records = []
    for n in range(count):
        last = n + 1 == count
        child = 0 if last else n + 1
        name_len = 0 if n == 0 else (4 if last else 1)
        # name_off, number, parent, first and last child, next sibling, children,
        # max_child, name_len, flags (unique name), two octets of padding
        records.append(struct.pack("<8I2B2x", 1 if last else 0, 1, max(n - 1, 0), child, child,
                                   0, 0 if last else 1, 1, name_len, 1))
    nodes = b"".join(records)
    names = b"adeep"
    nodes_at = 48 + 2 * 24
    head = struct.pack("<8sIIIIQqII", b"snmpvidx", 2, 0x01020304, 2, count, text.st_size,
                       text.st_mtime_ns // 10**9, text.st_mtime_ns % 10**9, 0)
    table = struct.pack("<IIQQ", 1, 0, nodes_at, len(nodes)) + \
        struct.pack("<IIQQ", 2, 0, nodes_at + len(nodes), len(names))
    return head + table + nodes + names


class FetchFaults(unittest.TestCase):
    def agent(self, address, scenario):
        agent = Agent(address, scenario)
        self.addCleanup(agent.close)
        return agent

    def fetch(self, address, scenario, args=None, **kw):
        agent = self.agent(address, scenario)
        return agent, run_fetch(args or [address, DESCR], **kw)

    def test_only_a_response_is_the_reply(self):
        # A Trap, the request sent back unchanged, and a version 2c Report with the id: none
        # of them answers a GetRequest, so the wait goes on to the Response.
        cases = [("trap", "1", "trap(varbinds=[({DESCR_OID}, OCTET_STRING, b'from a trap')])"),
                 ("reflected request", "1", "message(request['community'], GET_REQUEST, "
                  "request['req_id'], 0, 0, [({DESCR_OID}, NULL, None)])"),
                 ("v2c trap", "2c", "message(request['community'], SNMPV2_TRAP, "
                  "request['req_id'], 0, 0, [({DESCR_OID}, OCTET_STRING, b'trap')], version=1)"),
                 ("v2c report", "2c", "message(request['community'], REPORT, "
                  "request['req_id'], 0, 0, [({DESCR_OID}, OCTET_STRING, b'report')], "
                  "version=1)")]
        for n, (name, version, other) in enumerate(cases):
            with self.subTest(case=name):
                address = "127.0.5.%d" % (150 + n)
                _, r = self.fetch(address, f"""
def handle(request, ctx):
    other = {other.replace("{DESCR_OID}", DESCR_OID)}
    return [other, (response(request, [({DESCR_OID}, OCTET_STRING, b"right")]), 0.3)]
""", ["-v", version, "-t", "5", address, DESCR])
                self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\tright\n"), r)

    def test_agent_with_a_new_engine_is_discovered_again(self):
        # The agent restarts between discovery and the request, with a new engine ID: its
        # unknown-engine Report leads to a second discovery and the request once more.
        self.agent("127.0.5.154", COMMON % {"priv": "None, None"} + """
def handle(request, ctx):
    now = ctx.get("engine", ENGINE)
    boots, time = (BOOTS, TIME) if now == ENGINE else (1, 10)
    msg = v3.decode_v3(request["raw"], USER, now)
    if msg["engine_id"] == b"":
        return [v3.report(msg, now, boots, time, v3.UNKNOWN_ENGINE)]
    if "engine" not in ctx:
        ctx["engine"] = OTHER_ENGINE
        return [v3.report(msg, OTHER_ENGINE, 1, 10, v3.UNKNOWN_ENGINE)]
    return [v3.reply(msg, OTHER_ENGINE, 1, 10, USER, vb(b"right"))]
""")
        r = run_fetch(AUTH + ["127.0.5.154", DESCR])
        self.assertEqual((r.rc, r.err, r.out), (0, "", RIGHT), r)

    def test_reply_beyond_the_version_1_budget(self):
        # 3,200 octets of sysDescr: more than a version 1 record takes, so the wait ends
        # saying so, once and without a retry; version 2c takes what a datagram holds.
        big = "x" * 3200
        scenario = f"""
def handle(request, ctx):
    return [response(request, [({DESCR_OID}, OCTET_STRING, b"{big}")])]
"""
        agent, r = self.fetch("127.0.5.155", scenario, ["-r", "2", "-t", "5", "127.0.5.155", DESCR])
        self.assertEqual((r.rc, r.err, r.out),
                         (1, "communications error: reply too large for a version 1 record\n",
                          ""), r)
        self.assertEqual(len(agent.requests()), 1)
        _, r = self.fetch("127.0.5.156", scenario, ["-v", "2c", "-t", "5", "127.0.5.156", DESCR])
        self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\t" + big + "\n"), r)
        # A single value beyond 32 KB, in one datagram.
        huge = "y" * 40000
        _, r = self.fetch("127.0.5.157", scenario.replace(big, huge),
                          ["-v", "2c", "-t", "5", "127.0.5.157", DESCR])
        self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\t" + huge + "\n"), r)

    def test_request_too_long_is_not_sent(self):
        name = "1.3.6.1.2.1.1.1" + ".4294967295" * 90
        agent, r = self.fetch("127.0.5.158", "def handle(request, ctx):\n    return []\n",
                              ["-t", "1", "127.0.5.158", name])
        self.assertEqual((r.rc, r.err, r.out),
                         (1, "communications error: request too long for one message\n", ""), r)
        self.assertEqual(agent.requests(), [])

    def test_object_identifier_values_by_x690(self):
        # Values the agent crafts octet by octet: the first sub-identifier gives two arcs,
        # 80 and above belonging to arc 2; one beyond 32 bits or left unfinished makes the
        # reply malformed, so it is dropped and the right one after it is taken.
        cases = [("2.999.1", b"\x06\x03\x88\x37\x01", "2 999 1 "),
                 ("2.40", b"\x06\x01\x78", "2 40 "),
                 ("a sub-identifier of 2^32", b"\x06\x06\x2b\x90\x80\x80\x80\x00",
                  "1 3 6 1 "),
                 ("an unfinished last sub-identifier", b"\x06\x02\x2b\x81", "1 3 6 1 ")]
        values = dict((n + 1, c[1]) for n, c in enumerate(cases))
        self.agent("127.0.5.159", f"""
VALUES = {values!r}
def handle(request, ctx):
    name = tuple(request["varbinds"][0][0])
    right = b"\\x06\\x03\\x2b\\x06\\x01"
    return [response(request, [(name, VALUES[name[-1]])]),
            (response(request, [(name, right)]), 0.3)]
""")
        for n, (what, _, printed) in enumerate(cases):
            with self.subTest(value=what):
                name = OBJID + str(n + 1)
                r = run_fetch(["-t", "5", "127.0.5.159", name])
                self.assertEqual((r.rc, r.err, r.out), (0, "", name + "\t" + printed + "\n"), r)

    def test_typed_identifiers_that_cannot_go_out_as_given_are_refused(self):
        agent = self.agent("127.0.5.160", "def handle(request, ctx):\n    return []\n")
        for typed in ("1", "0", "4294967295.1", "3.1", "1.40"):
            with self.subTest(typed=typed):
                r = run_fetch(["-t", "1", "127.0.5.160", typed])
                self.assertEqual((r.rc, r.out, r.err),
                                 (1, "", "converter error: numeric variable not in legal "
                                         "bounds\nvariable %s ignored\n" % typed), r)
        self.assertEqual(agent.requests(), [])

    @unittest.skipIf(os.path.exists("/usr/local/etc/snmp.var"), "an installed snmp.var exists")
    def test_numbers_without_definitions_file(self):
        # A numeric identifier needs no names: sent, and the reply named by its numbers.
        agent = self.agent("127.0.5.161", """
MIB = {(1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"scripted agent")}
def handle(request, ctx):
    return [mib_response(request, MIB)]
""")
        with tempfile.TemporaryDirectory() as folder:
            r = run_fetch(["127.0.5.161", "1.3.6.1.2.1.1.1.0"], cwd=folder)
        self.assertEqual((r.rc, r.err, r.out), (0, "", "_1.3.6.1.2.1.1.1.0\tscripted agent\n"), r)
        sent = agent.requests()
        self.assertEqual(len(sent), 1, r)
        self.assertEqual((sent[0]["version"], bytes.fromhex(sent[0]["community"]),
                          sent[0]["tag"], sent[0]["req_id"]), (0, b"public", 0xA0, r.pid))
        self.assertEqual([tuple(b[0]) for b in sent[0]["varbinds"]],
                         [(1, 3, 6, 1, 2, 1, 1, 1, 0)])

    def test_misspelt_short_name_is_unknown(self):
        # The file is whole: a name it lacks is unknown, not a broken file's message.
        r = run_fetch(["127.0.5.162", "sysDesc_0"])
        self.assertEqual((r.rc, r.out, r.err),
                         (1, "", "sorry, quick lookup failed on variable sysDesc\n"
                                 "converter error: unknown variable\n"
                                 "variable sysDesc_0 ignored\n"), r)

    def test_definitions_rewritten_during_the_wait(self):
        # cp truncates the file in place and writes it anew while the reply is awaited;
        # with the index beside it (written by mib2var -i) and without. The names were read
        # before: the reply prints under them, and no signal ends the run. The name is the
        # file's last, far past what the new text holds.
        last = "_snmpV2_snmpModules_snmpUsmAesMIB_0"
        indexes = [False] + ([True] if MIB2VAR else [])
        for n, with_index in enumerate(indexes):
            with self.subTest(index=with_index), tempfile.TemporaryDirectory() as folder:
                address = "127.0.5.%d" % (163 + n)
                agent = self.agent(address, """
def handle(request, ctx):
    names = [b[0] for b in request["varbinds"]]
    return [(response(request, [(name, OCTET_STRING, b"late") for name in names]), 2)]
""")
                definitions = os.path.join(folder, "snmp.var")
                shutil.copyfile(os.path.join(REPO, "snmp.var"), definitions)
                if with_index:
                    subprocess.run([MIB2VAR, "-i", definitions], check=True, timeout=60)
                proc = subprocess.Popen([os.environ["AGENTFETCH"], "-t", "5", address, last],
                                        cwd=folder, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                limit = time.monotonic() + 10
                while not agent.got_request() and time.monotonic() < limit:
                    time.sleep(0.02)
                for path in [definitions] + ([definitions + ".idx"] if with_index else []):
                    with open(path, "wb") as f:  # truncated in place, as cp does
                        f.write(b"iso 1\n")
                out, err = proc.communicate(timeout=60)
                self.assertNotEqual(proc.returncode, -signal.SIGBUS, err)
                self.assertEqual((proc.returncode, err.decode(), out.decode()),
                                 (0, "", last + "\tlate\n"))

    @unittest.skipIf(not MIB2VAR, "no mib2var")
    def test_same_second_edit_makes_the_index_stale(self):
        # An edit of the same size within the second the index was written (sysDescr and
        # sysObjectID swap numbers): the index no longer describes the text (their times
        # differ in the nanoseconds), so the text's numbers go out; and mib2var -i parses
        # the text even where the index looks current.
        agent = self.agent("127.0.5.165", """
def handle(request, ctx):
    return [response(request, [(b[0], OCTET_STRING, b"right") for b in request["varbinds"]])]
""")
        with tempfile.TemporaryDirectory() as folder:
            definitions = os.path.join(folder, "snmp.var")
            shutil.copyfile(os.path.join(REPO, "snmp.var"), definitions)
            subprocess.run([MIB2VAR, "-i", definitions], check=True, timeout=60)
            written = os.stat(definitions)
            with open(definitions) as f:
                text = f.read()
            with open(definitions, "w") as f:
                f.write(text.replace(" sysDescr 1\n", " sysDescr 2\n", 1)
                        .replace(" sysObjectID 2\n", " sysObjectID 1\n", 1))
            step = 1 if written.st_mtime_ns % 1000000000 < 999999999 else -1
            os.utime(definitions, ns=(written.st_atime_ns, written.st_mtime_ns + step))
            r = run_fetch(["-t", "5", "127.0.5.165", DESCR], cwd=folder)
            self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\tright\n"), r)
            # The very time the index holds: only an index written anew has the new number.
            os.utime(definitions, ns=(written.st_atime_ns, written.st_mtime_ns))
            subprocess.run([MIB2VAR, "-i", definitions], check=True, timeout=60)
            r = run_fetch(["-t", "5", "127.0.5.165", DESCR], cwd=folder)
            self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\tright\n"), r)
        sent = [tuple(q["varbinds"][0][0]) for q in agent.requests()]
        self.assertEqual(sent, [(1, 3, 6, 1, 2, 1, 1, 2, 0)] * 2)


    def test_index_deeper_than_an_identifier_is_refused(self):
        # An index in its documented layout (header, section table, 36-octet nodes, names)
        # that describes the definitions file beside it, its nodes one chain from the root,
        # all named "a" but the last, "deep": a walk up from "deep" stops at an identifier's
        # size, and the name is refused with nothing sent.
        agent = self.agent("127.0.5.166", "def handle(request, ctx):\n    return []\n")
        with open(os.path.join(REPO, "snmp.var")) as f:
            text = "".join(f.readlines()[:18])
        for depth in (129, 5000, 40000):
            with self.subTest(depth=depth), tempfile.TemporaryDirectory() as folder:
                definitions = os.path.join(folder, "snmp.var")
                with open(definitions, "w") as f:
                    f.write(text)
                with open(definitions + ".idx", "wb") as f:
                    f.write(chain_index(os.stat(definitions), depth))
                r = run_fetch(["-t", "1", "127.0.5.166", "deep_0"], cwd=folder)
                self.assertEqual((r.rc, r.out, r.err),
                                 (1, "", "sorry, quick lookup failed on variable deep\n"
                                         "converter error: unknown variable\n"
                                         "variable deep_0 ignored\n"), r)
        self.assertEqual(agent.requests(), [])


if __name__ == "__main__":
    main()
