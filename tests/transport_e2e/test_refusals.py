#!/usr/bin/env python3
"""Agent texts that fit no form of the agent syntax, end to end: agentfetch says
"couldn't convert TEXT", ends with status 1 and sends nothing (no connect, no datagram:
seen through strace, when the machine has it)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transporttest import main  # noqa: E402
from fetchtest import AGENTFETCH, REPO  # noqa: E402

NAME = "_mgmt_mib_system_sysName_0"

# Each with what makes it unfit.
REFUSED = [
    "udp:127.0.9.30:0",            # port 0
    "udp:127.0.9.30:65536",        # above 65535
    "tcp:127.0.9.30:0",
    "127.0.9.30:65536",            # no transport, a port still checked
    "udp6:[::1]:0",
    "tcp6:[::1]:65536",
    "udp6:127.0.0.1",              # an IPv4 address over an IPv6 transport
    "tcp6:127.0.0.1:16161",
    "tcp:",                        # nothing after the transport
    "udp6:",
    "fe80::1%nosuch",              # a scope no interface has
    "udp6:[fe80::1%nosuch]:16161",
    "tcp6:fe80::1%nosuch",
    "udp:[::1]:16161",             # an IPv6 literal over an IPv4 transport
    "udp6:[::1",                   # brackets not closed
    "udp6:[::1]16161",             # brackets followed by neither ":PORT" nor the end
]

# What reaches the network: any of these is a request on its way.
SENDING_CALLS = ("connect(", "sendto(", "sendmsg(", "sendmmsg(")


class Refusals(unittest.TestCase):
    def run_traced(self, text):
        """agentfetch's run, and the network calls it made (None without strace)."""
        strace = shutil.which("strace")
        trace = tempfile.NamedTemporaryFile(prefix="refusal.", delete=False)
        trace.close()
        self.addCleanup(os.unlink, trace.name)
        prefix = [strace, "-qq", "-f", "-e", "trace=%network", "-o", trace.name] if strace else []
        env = dict(os.environ)
        if strace:
            # The leak checker of a sanitizer build cannot run under a tracer.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                         "detect_leaks=0"]))
        proc = subprocess.run(prefix + [AGENTFETCH, "-t", "1", "-r", "0", text, NAME], cwd=REPO,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=30,
                              env=env)
        calls = None
        if strace:
            with open(trace.name) as f:
                calls = [line for line in f if any(c in line for c in SENDING_CALLS)]
        return proc, calls

    def test_texts_that_fit_no_form(self):
        for text in REFUSED:
            with self.subTest(text=text):
                proc, calls = self.run_traced(text)
                self.assertEqual((proc.returncode, proc.stdout, proc.stderr),
                                 (1, b"", b"couldn't convert %s\n" % text.encode()))
                if calls is not None:
                    self.assertEqual(calls, [])

    def test_long_plain_texts_mean_what_they_meant(self):
        # Longer than the room of an address part, a text alone is still a host name (a
        # label over 63 letters, which the resolver refuses without asking anyone) or a
        # dotted address.
        for text, message in [("a" * 300, "couldn't get address for %s\n"),
                              ("1" * 300, "couldn't convert %s\n")]:
            with self.subTest(text=text[:8]):
                proc, _ = self.run_traced(text)
                self.assertEqual((proc.returncode, proc.stdout, proc.stderr),
                                 (1, b"", (message % text).encode()))

    def test_the_trace_sees_a_request(self):
        # The same check on a text that is taken: the request shows in the trace.
        proc, calls = self.run_traced("udp6:[::1]:16199")
        self.assertEqual(proc.returncode, 1)
        if calls is None:
            self.skipTest("no strace")
        self.assertTrue(any("sendto(" in line for line in calls), calls)


if __name__ == "__main__":
    main()
