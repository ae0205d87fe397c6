#!/usr/bin/env python3
"""agentfetch and agentwalk against scripted agents over tcp, tcp6 and udp6, for what
snmpd never does: a reply in one-byte segments, two replies in one segment, a close
before the message ends, a length of 70,000, no listener, a reply from another IPv6
address, a connection closed before a retry. Each case: the exact texts and exit status,
and every run bounded in time.

The whole file runs in a network namespace of its own (ctest starts it through
scripts/offline.sh where namespaces are permitted), so its fixed addresses meet nobody's;
there, as root, it adds a second IPv6 address to lo for the foreign-address case."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transporttest import REPO, main  # noqa: E402
sys.path.insert(0, os.path.join(REPO, "tests", "shell"))
from fetchtest import run_fetch, snmpagent  # noqa: E402
from toolstest import run  # noqa: E402
import shellrun  # noqa: E402

AGENTSHELL = os.environ.get("AGENTSHELL", "")

NAME = "_mgmt_mib_system_sysName_0"
SYS_NAME = (1, 3, 6, 1, 2, 1, 1, 5, 0)
PORT = 16170
# The address the foreign-address case answers from: on lo, in this namespace only.
OTHER6 = "fd00:9::2"

# Answers every request with sysName.0 = "stream-agent"; SCENARIO_BODY decides how.
PRELUDE = """
NAME = (1, 3, 6, 1, 2, 1, 1, 5, 0)
def reply(request, text=b"stream-agent", **kw):
    return response(request, [(NAME, OCTET_STRING, text)], **kw)
"""


class Agent:
    """A scripted agent over the transport on (address, PORT) running handle's source."""

    def __init__(self, transport, address, handle_source, port=PORT):
        self.folder = tempfile.mkdtemp(prefix="transporttest.")
        scenario = os.path.join(self.folder, "scenario.py")
        self.log = os.path.join(self.folder, "agent.log")
        with open(scenario, "w") as f:
            f.write("from snmpagent import *\n" + PRELUDE + handle_source)
        self.proc = snmpagent.spawn(address, scenario, lifetime=60, log=self.log, port=port,
                                    transport=transport)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def records(self, event):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [r for r in map(json.loads, f) if r.get("event") == event]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for name in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, name))
        os.rmdir(self.folder)


def agent_text(transport, port=PORT):
    return ("%s:[::1]:%d" if transport.endswith("6") else "%s:127.0.9.10:%d") % (transport, port)


def address_of(transport):
    return "::1" if transport.endswith("6") else "127.0.9.10"


class StreamCases(unittest.TestCase):
    def fetch(self, transport, handle, args=("-t", "2", "-r", "0")):
        """agentfetch's run against the agent, and the agent's log: (run, {event: count})."""
        with Agent(transport, address_of(transport), handle) as agent:
            r = run_fetch(list(args) + [agent_text(transport), NAME], timeout=30)
            counts = {e: len(agent.records(e)) for e in ("accept", "recv", "send")}
        return r, counts

    def walk(self, transport, handle, version):
        with Agent(transport, address_of(transport), handle) as agent:
            r = run("agentwalk", ["-v", version, "-c", "public", "-t", "5", "-r", "0",
                                  agent_text(transport), "1.3.6.1.2.1.1"], timeout=60)
            return r, len(agent.records("accept"))

    def test_replies_read_whole_however_they_come(self):
        # (case, handle): each must give the one right value.
        cases = [
            ("one-byte segments", """
def handle(request, ctx):
    data = reply(request)
    return [(data[i:i + 1], 0.002 * i) for i in range(len(data))]
"""),
            ("a late reply, then the reply, in one segment", """
def handle(request, ctx):
    return [reply(request, b"late", req_id=request["req_id"] - 1) + reply(request)]
"""),
            ("the header, then the rest", """
def handle(request, ctx):
    data = reply(request)
    return [data[:3], (data[3:], 0.2)]
"""),
        ]
        for transport in ("tcp", "tcp6"):
            for what, handle in cases:
                with self.subTest(transport=transport, case=what):
                    r, _ = self.fetch(transport, handle)
                    self.assertEqual((r.rc, r.out, r.err), (0, NAME + "\tstream-agent\n", ""), r)

    def test_broken_streams_end_the_wait(self):
        # (case, handle, the message): an error at once, never a wait for the time-out.
        cases = [
            ("a close before the message ends", """
def handle(request, ctx):
    data = reply(request)
    return [data[:len(data) // 2], ("close", 0.1)]
""", "communications error: the agent closed the connection"),
            ("a close with no reply", """
def handle(request, ctx):
    return [("close",)]
""", "communications error: the agent closed the connection"),
            ("a length of 70,000", """
def handle(request, ctx):
    return [b"\\x30\\x83\\x01\\x11\\x70" + b"\\x02\\x01\\x00" * 20]
""", "communications error: the connection carried no SNMP message"),
            ("not a message", """
def handle(request, ctx):
    return [b"\\x04\\x03abc"]
""", "communications error: the connection carried no SNMP message"),
        ]
        for transport in ("tcp", "tcp6"):
            for what, handle, message in cases:
                with self.subTest(transport=transport, case=what):
                    r, counts = self.fetch(transport, handle, ("-t", "20", "-r", "0"))
                    self.assertEqual((r.rc, r.out, r.err), (1, "", message + "\n"), r)
                    self.assertEqual(counts["recv"], 1)

    def test_no_listener(self):
        for transport in ("tcp", "tcp6"):
            with self.subTest(transport=transport):
                r = run_fetch(["-t", "2", "-r", "0", agent_text(transport, PORT + 1), NAME],
                              timeout=30)
                self.assertEqual((r.rc, r.out, r.err),
                                 (1, "", "communications error: cannot connect to the agent\n"), r)

    def test_a_retry_connects_anew(self):
        # The first connection is closed on the request, with no reply: the retry's
        # connection answers; without a retry the close is the error.
        handle = """
def handle(request, ctx):
    if ctx["connections"] == 1:
        return [("close",)]
    return [reply(request)]
"""
        closed = "communications error: the agent closed the connection\n"
        cases = [("1", (0, NAME + "\tstream-agent\n", ""), 2), ("0", (1, "", closed), 1)]
        for transport in ("tcp", "tcp6"):
            for retries, want, connections in cases:
                with self.subTest(transport=transport, retries=retries):
                    r, counts = self.fetch(transport, handle, ("-t", "5", "-r", retries))
                    self.assertEqual((r.rc, r.out, r.err), want, r)
                    self.assertEqual((counts["accept"], counts["recv"]),
                                     (connections, connections))

    def test_walks_on_one_connection_or_anew(self):
        # (case, handle, connections): each reply with a copy of itself in the same segment
        # (the next request finds the late copy first and must wait for its own reply); an
        # agent that closes the connection after each reply (the next request connects anew).
        cases = [
            ("late copies", """
def handle(request, ctx):
    data = mib_response(request, MIB)
    return [data + data]
""", lambda requests: 1),
            ("closed after each reply", """
def handle(request, ctx):
    return [("last", mib_response(request, MIB))]
""", lambda requests: requests),
        ]
        for transport in ("tcp", "tcp6"):
            for version, requests in (("1", len(SYSTEM) + 1), ("2c", 1)):
                for what, handle, connections in cases:
                    with self.subTest(transport=transport, version=version, case=what):
                        r, accepted = self.walk(transport, MIB_SOURCE + handle, version)
                        self.assertEqual((r.rc, r.err), (0, ""), r)
                        self.assertEqual(r.out, WALK)
                        self.assertEqual(accepted, connections(requests))

    def test_a_set_never_goes_twice(self):
        # A read that finds its reused connection closed goes again on a new one; a Set
        # takes a new connection instead, so that an agent that read it and closed never
        # gets it twice: the shell says the connection closed and goes on.
        handle = """
def handle(request, ctx):
    if request["tag"] == SET_REQUEST:
        return [("close",)]
    return [reply(request)]
"""
        for transport in ("tcp", "tcp6"):
            with self.subTest(transport=transport):
                with Agent(transport, address_of(transport), handle) as agent:
                    script = "agent %s\nquery %s\nset %s s x\nquery %s\nquit\n" % (
                        agent_text(transport), NAME, NAME, NAME)
                    out, err, rc = shellrun.run(AGENTSHELL, script, timeout=60,
                                                args=("-q",))
                    tags = [r["tag"] for r in agent.records("recv")]
                self.assertEqual(rc, 1, (out, err))
                self.assertEqual(out.count(NAME + " "), 0, out)
                self.assertIn("the agent closed the connection", out + err)
                self.assertEqual(tags.count(snmpagent.SET_REQUEST), 1, tags)
                self.assertEqual(len(tags), 3, tags)


# The system group as strings "value N", and the walk of it.
SYSTEM = ["sysDescr", "sysObjectID", "sysUpTime", "sysContact", "sysName", "sysLocation",
          "sysServices"]
MIB_SOURCE = "MIB = %r\n" % {(1, 3, 6, 1, 2, 1, 1, n, 0): (snmpagent.OCTET_STRING,
                                                          b"value %d" % n)
                              for n in range(1, len(SYSTEM) + 1)}
WALK = "".join("_mgmt_mib_system_%s_0\tvalue %d\n" % (name, n)
               for n, name in enumerate(SYSTEM, start=1))


def other_address6():
    """Adds OTHER6 to lo when this run has a namespace of its own and may: the reason to
    skip otherwise."""
    if os.environ.get("TRANSPORT_OWN_NETNS") != "1":
        return "not in a network namespace of its own"
    if os.geteuid() != 0:
        return "not root: cannot add an IPv6 address to lo"
    subprocess.run(["ip", "-6", "addr", "replace", OTHER6 + "/128", "dev", "lo", "nodad"],
                   check=True, timeout=10)
    return None


class Datagram6Cases(unittest.TestCase):
    def test_a_reply_from_another_address_is_dropped(self):
        reason = other_address6()
        if reason:
            self.skipTest(reason)
        # (case, handle, expected run): the foreign reply alone is never taken; sent
        # before the right one, the right one is.
        cases = [
            ("foreign only", """
def handle(request, ctx):
    return [(reply(request, b"foreign"), 0, %r)]
""" % OTHER6, (1, "", "communications error: receive timeout\n")),
            ("foreign first", """
def handle(request, ctx):
    return [(reply(request, b"foreign"), 0, %r), (reply(request), 0.3)]
""" % OTHER6, (0, NAME + "\tstream-agent\n", "")),
        ]
        for what, handle, want in cases:
            with self.subTest(case=what), Agent("udp6", "::1", handle) as agent:
                r = run_fetch(["-t", "2", "-r", "0", agent_text("udp6"), NAME], timeout=30)
                self.assertEqual((r.rc, r.out, r.err), want, r)
                sent = agent.records("send")
                self.assertEqual(sent[0]["from"][:2], [OTHER6, PORT])


if __name__ == "__main__":
    main()
