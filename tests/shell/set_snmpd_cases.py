#!/usr/bin/env python3
"""agentshell's set against Debian's snmpd of the tools fixture (tests/set/snmpd.conf on
127.0.7.1, write community private, v3 user v3writer), each value read back with snmpget.

    set_snmpd_cases.py AGENTSHELL"""

import os
import sys

from shellrun import REPO, Checker, run

sys.path.insert(0, os.path.join(REPO, "tests", "walk"))
from toolstest import SNMPD, netsnmp  # noqa: E402

LOCATION = "1.3.6.1.2.1.1.6.0"
LINE = "_mgmt_mib_system_sysLocation_0\t"
SESSIONS = {
    "1": ["community private"],
    "2c": ["version 2c", "community private"],
    "3": ["version 3", "user v3writer", "key auth SHA writer-auth-pass",
          "key priv AES writer-priv-pass"],
}


def read_back(oid):
    rc, out, err = netsnmp("snmpget", ["-v2c", "-c", "public", SNMPD, oid])
    return out.split(" = ", 1)[1].strip() if rc == 0 and " = " in out else err


def main():
    binary = sys.argv[1]
    check = Checker()
    for version, commands in SESSIONS.items():
        # (typed type and value, printed value, snmpget's reading)
        for typed, printed, back in [
                ("s shell v%s" % version, "shell v%s" % version,
                 "Hex-STRING: " + " ".join("%02X" % c for c in b"shell v" + version.encode())),
                ("x 0a 1B ff", "a 1b ff ", "Hex-STRING: 0A 1B FF"),
                ("d 65 66", "AB", "Hex-STRING: 41 42")]:
            stdin = "\n".join(commands + ["set sysLocation.0 " + typed]) + "\n"
            out, err, rc = run(binary, stdin, args=["-q", SNMPD])
            what = "v%s %s" % (version, typed)
            check.equal(what, (out, err, rc), (LINE + printed + "\n", "", 0))
            check.equal(what + " read back", read_back(LOCATION), back)
    # The read-only community: an error status that names the binding, status 1 with -q.
    out, err, rc = run(binary, "version 2c\nset sysLocation.0 s no\n", args=["-q", SNMPD])
    check.equal("read-only community (stdout, status)", (out, rc), ("", 1))
    check.true("read-only community (stderr)",
               err.startswith("error in variable 1 (_mgmt_mib_system_sysLocation_0). "
                              "error status= "), repr(err))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
