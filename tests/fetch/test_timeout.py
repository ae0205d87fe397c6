#!/usr/bin/env python3
"""The one full wait of the suite: no reply within 60 seconds."""

import time
import unittest

from fetchtest import Agent, main, run_fetch

AGENT = "127.0.3.21"


class TimeoutTests(unittest.TestCase):
    def test_no_reply_within_sixty_seconds(self):
        agent = Agent(AGENT, "def handle(request, ctx):\n    return []\n", lifetime=90)
        self.addCleanup(agent.close)
        start = time.monotonic()
        r = run_fetch([AGENT, "_mgmt_mib_system_sysDescr_0"], timeout=120)
        elapsed = time.monotonic() - start
        self.assertEqual((r.rc, r.err, r.out), (1, "communications error: receive timeout\n", ""),
                         r)
        self.assertEqual(len(agent.requests()), 1)
        # Whole seconds of the clock: the wait ends between 59 and 60 s after it began.
        self.assertGreaterEqual(elapsed, 58.5)
        self.assertLess(r.cpu, 0.5 * elapsed, "the wait should not spin at full speed")


if __name__ == "__main__":
    main()
