#!/usr/bin/env python3
"""agentfetch -v 3 against Debian's snmpd on 127.0.0.2 (users from tests/e2e/snmpd.conf),
value by value against snmpget -v 3 with the same user; and the failures snmpd reports."""

import os
import unittest

from fetchtest import main, run_fetch
from test_snmpd import VARIABLES, check_lines, snmpget_values

AGENT = "127.0.0.2"
NAME = "_mgmt_mib_system_sysName_0"

# (user, options of both programs): Net-SNMP's letters, so the same list serves both.
USERS = [
    ("v3none", ["-l", "noAuthNoPriv"]),
    ("v3md5", ["-l", "authNoPriv", "-a", "MD5", "-A", "md5-auth-pass"]),
    ("v3sha", ["-l", "authNoPriv", "-a", "SHA", "-A", "sha-auth-pass"]),
    ("v3sha256", ["-l", "authNoPriv", "-a", "SHA-256", "-A", "sha256-auth-pass"]),
    ("v3sha512", ["-l", "authNoPriv", "-a", "SHA-512", "-A", "sha512-auth-pass"]),
    ("v3shaaes", ["-l", "authPriv", "-a", "SHA", "-A", "shaaes-auth-pass", "-x", "AES", "-X",
                  "shaaes-priv-pass"]),
    ("v3sha256aes256", ["-l", "authPriv", "-a", "SHA-256", "-A", "sha256aes256-auth", "-x",
                        "AES-256", "-X", "sha256aes256-priv"]),
    # Digests shorter than the cipher's key: the key extension both sides must agree on.
    ("v3shaaes256", ["-l", "authPriv", "-a", "SHA", "-A", "shaaes256-auth-pass", "-x",
                     "AES-256", "-X", "shaaes256-priv-pass"]),
    ("v3md5aes192", ["-l", "authPriv", "-a", "MD5", "-A", "md5aes192-auth-pass", "-x",
                     "AES-192", "-X", "md5aes192-priv-pass"]),
    ("v3shades", ["-l", "authPriv", "-a", "SHA", "-A", "shades-auth-pass", "-x", "DES", "-X",
                  "shades-priv-pass"]),
]


def snmpget_v3(user, options, oids):
    return snmpget_values(["-v3", "-u", user] + options, oids)


class V3SnmpdTests(unittest.TestCase):
    def test_every_user_reads_what_snmpget_reads(self):
        oids = [oid for _, oid, _ in VARIABLES]
        for user, options in USERS:
            with self.subTest(user=user):
                before = snmpget_v3(user, options, oids)
                r = run_fetch(["-v", "3", "-u", user] + options + [AGENT] +
                              [name for name, _, _ in VARIABLES])
                after = snmpget_v3(user, options, oids)
                check_lines(self, r, VARIABLES, before, after)

    def test_passphrases_from_the_environment(self):
        env = dict(os.environ, AGENT_AUTH_PASSPHRASE="sha256aes256-auth",
                   AGENT_PRIV_PASSPHRASE="sha256aes256-priv")
        r = run_fetch(["-v3", "-u", "v3sha256aes256", "-l", "authPriv", "-a", "SHA-256", "-x",
                       "AES-256", AGENT, NAME], env=env)
        self.assertEqual((r.rc, r.err, r.out), (0, "", NAME + "\te2e-agent\n"), r)

    def test_options_take_joined_values(self):
        # As Net-SNMP's tools take them: -uNAME, -lLEVEL, -aPROTO, -APASS, -xPROTO, -XPASS.
        r = run_fetch(["-v3", "-uv3sha256aes256", "-lauthPriv", "-aSHA-256", "-Asha256aes256-auth",
                       "-xAES-256", "-Xsha256aes256-priv", "-n", "", AGENT, NAME])
        self.assertEqual((r.rc, r.err, r.out), (0, "", NAME + "\te2e-agent\n"), r)

    def test_failures_in_plain_words(self):
        cases = [
            (["-u", "nobody"], "authentication error: the agent does not know this user\n"),
            (["-u", "v3md5", "-a", "MD5", "-A", "not-the-passphrase"],
             "authentication error: wrong digest (is the authentication passphrase right?)\n"),
            (["-u", "v3sha256", "-a", "SHA", "-A", "sha256-auth-pass"],
             "authentication error: wrong digest (is the authentication passphrase right?)\n"),
            (["-u", "v3none", "-a", "SHA", "-A", "some-auth-pass"],
             "authentication error: security level not supported for this user\n"),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                r = run_fetch(["-v", "3"] + options + ["-t", "5", AGENT, NAME])
                self.assertEqual((r.rc, r.out, r.err), (1, "", message), r)

    def test_level_refused_by_access_rules_is_an_error_status(self):
        r = run_fetch(["-v", "3", "-u", "v3shaaes", "-a", "SHA", "-A", "shaaes-auth-pass", AGENT,
                       NAME])
        self.assertEqual((r.rc, r.err), (2, "error in variable. error status= 16\n"), r)

    def test_no_answer_to_discovery(self):
        r = run_fetch(["-v", "3", "-u", "v3none", "-t", "1", "127.0.0.9", NAME])
        self.assertEqual((r.rc, r.out, r.err),
                         (1, "", "communications error: no answer to engine discovery\n"), r)


if __name__ == "__main__":
    main()
