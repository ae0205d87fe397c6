#!/usr/bin/env python3
"""agentshell's output command against the test snmpd: what a session prints after
`output LETTERS` is what agentfetch -O and agentwalk -O print for the same variables; an
unknown letter is refused in the option's words; `output` alone gives the plain form back.

    output_cases.py AGENTSHELL AGENTFETCH AGENTWALK [AGENT_ADDRESS]"""

import subprocess
import sys

from shellrun import PROMPT, REPO, Checker, run

# Variables whose values stay put while the test runs: text, an OID value, an
# enumeration, an address-like string and the TimeTicks of a table (sysORUpTime).
QUERIES = ["sysDescr.0", "SNMPv2-MIB::sysObjectID.0", "ifType.1", "ifPhysAddress.1",
           "sysContact.0"]
NEXT = ("IF-MIB::ifDescr", "IF-MIB::ifDescr.1")  # next of the column, and its first row
WALK = "SNMPv2-MIB::sysORUpTime"
LETTER_SETS = ["S", "n", "f", "s", "q", "Q", "v", "e", "t", "x", "nq", "sQe"]


def tool(binary, letters, address, *variables):
    r = subprocess.run([binary, "-O", letters, address] + list(variables), capture_output=True,
                       text=True, encoding="latin-1", cwd=REPO, timeout=60)
    return r.stdout, r.stderr, r.returncode


def screens(binary, address, commands):
    """What each command printed (standard output), and the run's stderr and status."""
    out, err, rc = run(binary, "".join(c + "\n" for c in ["agent " + address] + commands))
    return out.split(PROMPT)[2:-1], err, rc


def each_letter_set(shell, fetch, walk, address, check):
    for letters in LETTER_SETS:
        commands = (["output " + letters] + ["query " + q for q in QUERIES] +
                    ["next " + NEXT[0], "mquery " + WALK])
        got, err, rc = screens(shell, address, commands)
        check.equal(letters + ": stderr", err, "")
        check.equal(letters + ": status", rc, 0)
        want = [""]  # output itself prints nothing
        for q in QUERIES:
            want.append(tool(fetch, letters, address, q)[0])
        want.append(tool(fetch, letters, address, NEXT[1])[0])
        want.append(tool(walk, letters, address, WALK)[0])
        check.true(letters + ": the walk has rows", want[-1].count("\n") > 1, repr(want[-1]))
        check.equal(letters + ": screens", got, want)


def refused_letter(shell, fetch, address, check):
    """The refusal reads as the option's; the letters before it stay in force."""
    _, option_err, option_rc = tool(fetch, "nZ", address, "sysDescr.0")
    check.equal("agentfetch refuses", option_rc, 1)
    refusal = option_err.splitlines()[0].replace("option -O: ", "", 1) + "\n"
    check.equal("the refusal", refusal, "unknown output letter Z (use n f s S v q Q e t x a b U T)\n")
    got, err, rc = screens(shell, address, ["output q", "output nZ", "query sysDescr.0"])
    check.equal("refused: stderr", err, refusal)
    check.equal("refused: status", rc, 0)
    check.equal("refused: forms kept", got, ["", "", tool(fetch, "q", address, "sysDescr.0")[0]])
    out, err, rc = run(shell, "agent %s\noutput x-\n" % address, args=["-q"])
    check.equal("quiet: a refusal fails the run", (out, rc), ("", 1))


def plain_again(shell, address, check):
    """`output` alone: every command prints as a session that never asked for forms."""
    commands = ["query " + QUERIES[0], "next " + NEXT[0], "mquery " + WALK]
    plain, err, rc = screens(shell, address, commands)
    check.equal("plain: stderr", (err, rc), ("", 0))
    check.true("plain: the shell's own form", plain[0].startswith("_mgmt_mib_system_sysDescr_0\t"),
               repr(plain))
    got, err, rc = screens(shell, address, ["output nq", "query " + QUERIES[0], "output"] + commands)
    check.equal("back: stderr", (err, rc), ("", 0))
    check.true("back: forms were on", got[1].startswith(".1.3.6.1.2.1.1.1.0 "), repr(got))
    check.equal("back: plain again", got[3:], plain)


def main():
    shell, fetch, walk = sys.argv[1:4]
    address = sys.argv[4] if len(sys.argv) > 4 else "127.0.0.2"
    check = Checker()
    each_letter_set(shell, fetch, walk, address, check)
    refused_letter(shell, fetch, address, check)
    plain_again(shell, address, check)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
