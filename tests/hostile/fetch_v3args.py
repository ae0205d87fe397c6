#!/usr/bin/env python3
"""agentfetch -v 3, what its command line may hold: an empty user is refused before
anything is sent; passphrases of any length make the keys the agent has (the scripted
agent derives its own keys, tests/agents/snmpv3.py). The agents are on 127.0.5.170 to
127.0.5.172."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "fetch"))
from fetchtest import USAGE, Agent, main, run_fetch  # noqa: E402

DESCR = "_mgmt_mib_system_sysDescr_0"
LONG_AUTH = ("long-auth-" * 500).encode()  # 5,000 characters
LONG_PRIV = ("p" * 4097).encode()  # one past the longest passphrase taken before

SCENARIO = r'''
import snmpv3 as v3
USER = v3.User(b"long", "SHA", %(auth)r, %(priv)s)
ENGINE = b"\x80\x00\x1f\x88\x04scripted"

def handle(request, ctx):
    msg = v3.decode_v3(request["raw"], USER, ENGINE)
    if msg["engine_id"] == b"":
        return [v3.report(msg, ENGINE, 3, 5000, v3.UNKNOWN_ENGINE)]
    return [v3.reply(msg, ENGINE, 3, 5000, USER, [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING,
                                                    b"right")])]
'''


class V3ArgsTests(unittest.TestCase):
    def agent(self, address, auth=b"unused-pass", priv=None):
        params = {"auth": auth, "priv": "None, None" if priv is None else '"AES", %r' % priv}
        agent = Agent(address, SCENARIO % params)
        self.addCleanup(agent.close)
        return agent

    def test_an_empty_user_is_refused_and_nothing_is_sent(self):
        agent = self.agent("127.0.5.170")
        for args in (["-v", "3", "-u", ""], ["-u", "", "-v", "3", "-l", "noAuthNoPriv"]):
            with self.subTest(args=args):
                r = run_fetch(args + ["-t", "1", "127.0.5.170", DESCR])
                self.assertEqual((r.rc, r.out, r.err),
                                 (1, "", "option -u: no user specified\n" + USAGE), r)
        self.assertEqual(agent.requests(), [])

    def test_passphrases_over_4096_characters_are_taken(self):
        cases = [
            ("authNoPriv", ["-A", LONG_AUTH.decode()], None),
            ("authPriv", ["-A", LONG_AUTH.decode(), "-x", "AES", "-X", LONG_PRIV.decode()],
             LONG_PRIV),
        ]
        for number, (level, options, priv) in enumerate(cases):
            with self.subTest(level=level):
                address = "127.0.5.%d" % (171 + number)
                self.agent(address, LONG_AUTH, priv)
                r = run_fetch(["-v", "3", "-u", "long", "-l", level, "-a", "SHA", "-t", "5"] +
                              options + [address, DESCR])
                self.assertEqual((r.rc, r.out, r.err), (0, DESCR + "\tright\n", ""), r)


if __name__ == "__main__":
    main()
