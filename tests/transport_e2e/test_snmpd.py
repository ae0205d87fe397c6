#!/usr/bin/env python3
"""agentfetch and agentwalk against one snmpd on every transport (udp, tcp, udp6, tcp6 on
a port other than 161), value by value beside snmpget, snmpwalk and snmpbulkwalk given the
same agent text, in versions 1, 2c and 3 (discovery included)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transporttest import AGENTS, VERSIONS, fetch_snmpd, main, snmpget  # noqa: E402
from fetchtest import run_fetch  # noqa: E402
from toolstest import assert_same_walk, netsnmp, run  # noqa: E402

VARIABLES = fetch_snmpd.VARIABLES
check_lines = fetch_snmpd.check_lines

NAME = "_mgmt_mib_system_sysName_0"


class FetchOnEveryTransport(unittest.TestCase):
    def test_values_equal_snmpget(self):
        oids = [oid for _, oid, _ in VARIABLES]
        for agent in AGENTS:
            for version, options in VERSIONS.items():
                with self.subTest(agent=agent, version=version):
                    before = snmpget(agent, options, oids)
                    r = run_fetch(options + [agent] + [name for name, _, _ in VARIABLES])
                    after = snmpget(agent, options, oids)
                    check_lines(self, r, VARIABLES, before, after)

    def test_one_variable_a_request_each(self):
        # Over a stream, one connection carries request after request of one run.
        for agent in AGENTS:
            with self.subTest(agent=agent):
                r = run_fetch(["-v", "2c", agent, NAME, NAME, NAME])
                self.assertEqual((r.rc, r.err), (0, ""), r)
                self.assertEqual(r.out, (NAME + "\ttransport-agent\n") * 3)


class WalkOnEveryTransport(unittest.TestCase):
    def test_walks_equal_net_snmp(self):
        for agent in AGENTS:
            for version, options in VERSIONS.items():
                tool, extra = ("snmpwalk", []) if version == "1" else ("snmpbulkwalk", ["-Cr10"])
                for root in ("1.3.6.1.2.1.1", "1.3.6.1.2.1.2"):
                    with self.subTest(agent=agent, version=version, root=root):
                        rc, their_out, _ = netsnmp(tool, options + extra + [agent, root])
                        r = run("agentwalk", options + [agent, root])
                        self.assertEqual((r.rc, r.err), (rc, ""), r)
                        self.assertNotEqual(r.out, "")
                        assert_same_walk(self, r.out, their_out)


if __name__ == "__main__":
    main()
