"""Shared helpers of the transport cases: the agent texts of the test snmpd (fixture
"transport_snmpd", this folder's snmpd.conf) and the programs' runs beside Net-SNMP's.

The snmpd listens on port 16161 of 127.0.9.1 over udp and tcp and of ::1 over udp6 and
tcp6; the scripted stream agents of test_stream.py run in a network namespace of their own.
"""

import importlib.util
import os
import subprocess
import sys

REPO = os.environ.get("SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "fetch"))
sys.path.insert(0, os.path.join(REPO, "tests", "walk"))

import fetchtest  # noqa: E402


def _load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# agentfetch's snmpd cases (named like this folder's): their variables and checks.
fetch_snmpd = _load("fetch_snmpd", os.path.join(REPO, "tests", "fetch", "test_snmpd.py"))
formatted = fetch_snmpd.formatted

# Every transport, as both programs and Net-SNMP's tools take the text.
AGENTS = ["udp:127.0.9.1:16161", "tcp:127.0.9.1:16161", "udp6:[::1]:16161",
          "tcp6:[::1]:16161"]

# (options of both programs) per version: Net-SNMP's letters.
VERSIONS = {
    "1": ["-v", "1", "-c", "public"],
    "2c": ["-v", "2c", "-c", "public"],
    "3": ["-v", "3", "-u", "v3transport", "-l", "authPriv", "-a", "SHA", "-A",
          "transport-auth-pass", "-x", "AES", "-X", "transport-priv-pass"],
}


def snmpget(agent, options, oids):
    """snmpget's values for the agent text, formatted as agentfetch prints them."""
    out = subprocess.run(["snmpget"] + options + ["-On", "-Oe", "-t", "2", "-r", "1", agent] +
                         list(oids), capture_output=True, text=True, check=True,
                         timeout=60).stdout
    values = {}
    for line in out.splitlines():
        name, _, rest = line.partition(" = ")
        kind, _, value = rest.partition(": ")
        values[name.lstrip(".")] = formatted(kind, value)
    return values


def main():
    fetchtest.main()
