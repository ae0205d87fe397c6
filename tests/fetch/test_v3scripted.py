#!/usr/bin/env python3
"""agentfetch -v 3 against scripted agents: what snmpd never sends. Replies that fail a
security check are dropped and the right one after them is printed; Reports end the
wait with their message; notInTimeWindow makes the request go out once more."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from fetchtest import Agent, main, run_fetch

DESCR = "_mgmt_mib_system_sysDescr_0"
RIGHT = DESCR + "\tright\n"
AUTH = ["-v", "3", "-u", "scripted", "-a", "SHA", "-A", "scripted-auth-pass", "-t", "5"]
PRIV = AUTH + ["-x", "AES", "-X", "scripted-priv-pass"]

# Discovery answered with the engine's figures; every other request goes to answer().
COMMON = r'''
import snmpv3 as v3
USER = v3.User(b"scripted", "SHA", b"scripted-auth-pass", %(priv)s)
ENGINE = b"\x80\x00\x1f\x88\x04scripted"
OTHER_ENGINE = b"\x80\x00\x1f\x88\x04elsewhere"
BOOTS, TIME = 3, 5000
DESCR = (1, 3, 6, 1, 2, 1, 1, 1, 0)

def vb(text):
    return [(DESCR, OCTET_STRING, text)]

def good(msg, boots=BOOTS, time=TIME):
    return v3.reply(msg, ENGINE, boots, time, USER, vb(b"right"))

def handle(request, ctx):
    msg = v3.decode_v3(request["raw"], USER, ENGINE)
    if msg["engine_id"] == b"":
        ctx["discovery"] = msg
        return [v3.report(msg, ENGINE, BOOTS, TIME, v3.UNKNOWN_ENGINE)]
    ctx["n"] = ctx.get("n", 0) + 1
    return answer(msg, ctx)
'''


class V3ScriptedTests(unittest.TestCase):
    def fetch(self, address, answer, args, priv=False):
        params = {"priv": '"AES", b"scripted-priv-pass"' if priv else "None, None"}
        agent = Agent(address, COMMON % params + answer)
        self.addCleanup(agent.close)
        return agent, run_fetch(args + [address, DESCR])

    def test_dropped_replies_then_the_right_one(self):
        cases = [
            ("bad digest", """
def answer(msg, ctx):
    forged = bytearray(v3.reply(msg, ENGINE, BOOTS, TIME, USER, vb(b"forged")))
    forged[-1] ^= 1
    return [bytes(forged), (good(msg), 0.3)]
"""),
            ("replayed reply", """
def answer(msg, ctx):
    old = dict(msg, msg_id=ctx["discovery"]["msg_id"])
    return [v3.reply(old, ENGINE, BOOTS, TIME, USER, vb(b"replayed")), (good(msg), 0.3)]
"""),
            ("outside the time window", """
def answer(msg, ctx):
    return [v3.reply(msg, ENGINE, BOOTS, TIME - 1000, USER, vb(b"stale")),
            v3.reply(msg, ENGINE, BOOTS - 1, TIME, USER, vb(b"old boots")), (good(msg), 0.3)]
"""),
            ("another engine", """
def answer(msg, ctx):
    return [v3.reply(msg, OTHER_ENGINE, BOOTS, TIME, USER, vb(b"elsewhere")),
            v3.report(msg, OTHER_ENGINE, BOOTS, TIME, v3.UNKNOWN_ENGINE), (good(msg), 0.3)]
"""),
            ("lower level", """
def answer(msg, ctx):
    return [v3.reply(msg, ENGINE, BOOTS, TIME, USER, vb(b"unsigned"), flags=0),
            (good(msg), 0.3)]
"""),
        ]
        for n, (name, answer) in enumerate(cases):
            with self.subTest(case=name):
                _, r = self.fetch("127.0.3.%d" % (170 + n), answer, AUTH)
                self.assertEqual((r.rc, r.err, r.out), (0, "", RIGHT), r)

    def test_truncated_encrypted_pdu_is_dropped(self):
        _, r = self.fetch("127.0.3.176", """
def answer(msg, ctx):
    cut = v3.reply(msg, ENGINE, BOOTS, TIME, USER, vb(b"cut"), mangle_cipher=lambda c: c[:-5])
    return [cut, (good(msg), 0.3)]
""", PRIV, priv=True)
        self.assertEqual((r.rc, r.err, r.out), (0, "", RIGHT), r)

    def test_not_in_time_window_sends_once_more(self):
        agent, r = self.fetch("127.0.3.177", """
def answer(msg, ctx):
    if ctx["n"] == 1:
        return [v3.report(msg, ENGINE, BOOTS + 1, 20, v3.NOT_IN_TIME_WINDOW, USER, flags=1)]
    if (msg["boots"], msg["time"]) in ((BOOTS + 1, 20), (BOOTS + 1, 21)):
        return [good(msg, BOOTS + 1, 20)]
    return [v3.reply(msg, ENGINE, BOOTS + 1, 20, USER, vb(b"old figures"))]
""", AUTH)
        self.assertEqual((r.rc, r.err, r.out), (0, "", RIGHT), r)
        self.assertEqual(len(agent.requests()), 3)  # discovery, request, request again

    def test_not_in_time_window_twice_is_reported(self):
        agent, r = self.fetch("127.0.3.178", """
def answer(msg, ctx):
    return [v3.report(msg, ENGINE, BOOTS + ctx["n"], 20, v3.NOT_IN_TIME_WINDOW, USER, flags=1)]
""", AUTH)
        self.assertEqual((r.rc, r.out, r.err), (1, "", "authentication error: message not in "
                                                      "the agent's time window\n"), r)
        self.assertEqual(len(agent.requests()), 3)

    def test_reports_end_the_wait_with_their_message(self):
        cases = [
            ("WRONG_DIGEST",
             "authentication error: wrong digest (is the authentication passphrase right?)\n"),
            ("UNKNOWN_USER", "authentication error: the agent does not know this user\n"),
            ("UNSUPPORTED_LEVEL",
             "authentication error: security level not supported for this user\n"),
            ("DECRYPTION_ERROR", "privacy error: the agent could not decrypt the request (is "
                                 "the privacy passphrase right?)\n"),
        ]
        for n, (counter, message) in enumerate(cases):
            with self.subTest(counter=counter):
                _, r = self.fetch("127.0.3.%d" % (180 + n), """
def answer(msg, ctx):
    return [v3.report(msg, ENGINE, BOOTS, TIME, v3.%s)]
""" % counter, AUTH)
                self.assertEqual((r.rc, r.out, r.err), (1, "", message), r)

    def test_silent_agent_after_discovery_times_out(self):
        _, r = self.fetch("127.0.3.185", """
def answer(msg, ctx):
    return []
""", AUTH[:-1] + ["1"])
        self.assertEqual((r.rc, r.out, r.err), (1, "", "communications error: receive timeout\n"),
                         r)

    def test_without_the_crypto_library_v3_fails_with_a_crypto_error(self):
        # An empty library under Nettle's shared-object name, found first: it loads, but
        # holds none of Nettle's functions or objects.
        sonames = set(re.findall(r"libnettle\.so\.[0-9]+", subprocess.run(
            ["ldconfig", "-p"], capture_output=True, text=True).stdout))
        compiler = shutil.which("cc") or shutil.which("gcc")
        if not sonames or compiler is None:
            self.skipTest("no Nettle library or no C compiler")
        folder = tempfile.mkdtemp(prefix="fetchtest.")
        self.addCleanup(shutil.rmtree, folder)
        for soname in sonames:
            subprocess.run([compiler, "-shared", "-o", os.path.join(folder, soname), "-x", "c",
                            "/dev/null"], check=True)
        env = dict(os.environ, LD_LIBRARY_PATH=folder)
        agent = Agent("127.0.3.186", COMMON % {"priv": "None, None"} + """
def answer(msg, ctx):
    return [good(msg)]
""")
        self.addCleanup(agent.close)
        for args in (AUTH, PRIV):
            with self.subTest(args=args):
                r = run_fetch(args + ["127.0.3.186", DESCR], env=env)
                self.assertEqual((r.rc, r.out, r.err),
                                 (1, "", "crypto error: the crypto library failed\n"), r)


if __name__ == "__main__":
    main()
