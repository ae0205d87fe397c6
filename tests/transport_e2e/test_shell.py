#!/usr/bin/env python3
"""agentshell against the transport snmpd on every transport: query, next and mquery in
versions 1, 2c and 3 after `agent TEXT`, value by value beside snmpget, snmpgetnext and
snmpwalk/snmpbulkwalk given the same text; display shows the agent as it was given."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transporttest import AGENTS, REPO, VERSIONS  # noqa: E402

sys.path.insert(0, os.path.join(REPO, "tests", "shell"))
import snmpd_cases  # noqa: E402
import shellrun  # noqa: E402

AGENTSHELL = os.environ.get("AGENTSHELL", "")

# The shell's commands for each version, after the agent.
SETUP = {
    "1": [],
    "2c": ["version 2c"],
    "3": ["version 3", "user v3transport", "key auth SHA transport-auth-pass",
          "key priv AES transport-priv-pass"],
}

# (shell command, Net-SNMP tool per version, numeric name)
COMMANDS = [
    ("query _mgmt_mib_system_sysName_0", "snmpget", "1.3.6.1.2.1.1.5.0"),
    ("query sysDescr_0", "snmpget", "1.3.6.1.2.1.1.1.0"),
    ("next _mgmt_mib_system_sysContact", "snmpgetnext", "1.3.6.1.2.1.1.4"),
    ("mquery _mgmt_mib_system", None, "1.3.6.1.2.1.1"),
    ("mquery _mgmt_mib_interfaces_ifTable", None, "1.3.6.1.2.1.2.2"),
]


class ShellOnEveryTransport(unittest.TestCase):
    tree = None

    @classmethod
    def setUpClass(cls):
        cls.tree = snmpd_cases.load_tree(os.path.join(REPO, "snmp.var"))

    def test_commands_equal_net_snmp(self):
        for agent in AGENTS:
            for version, options in VERSIONS.items():
                for command, tool, oid in COMMANDS:
                    with self.subTest(agent=agent, version=version, command=command):
                        check = shellrun.Checker()
                        mine = snmpd_cases.shell_variables(AGENTSHELL, agent, command, self.tree,
                                                           check, SETUP[version])
                        if tool is None:
                            tool = "snmpwalk" if version == "1" else "snmpbulkwalk"
                        # The version and community of `options` come after the tools'
                        # defaults and override them.
                        theirs = snmpd_cases.tool_variables(tool, agent, oid, version,
                                                            options=options[2:])
                        snmpd_cases.compare(check, command, mine, theirs)
                        self.assertEqual(check.failures, [])

    def test_display_shows_the_agent_as_given(self):
        for agent in AGENTS:
            with self.subTest(agent=agent):
                out, err, rc = shellrun.run(AGENTSHELL, "agent %s\ndisplay\n" % agent)
                self.assertEqual((err, rc), ("", 0))
                self.assertIn("     agent              %s\n" % agent, out)


if __name__ == "__main__":
    if not AGENTSHELL or not os.access(AGENTSHELL, os.X_OK):
        print("AGENTSHELL must name the agentshell program", file=sys.stderr)
        sys.exit(2)
    unittest.main(verbosity=2)
