#!/usr/bin/env python3
"""agentshell's faults found from the outside, against scripted agents (scenarios/) or with
no agent: a walk whose next request is too long for a message, an agent back with a new
engine ID, replies beyond version 1's budget, a key passphrase with blanks, and key lines
whose words are swapped.

    shell_faults.py AGENTSHELL CASE

Each case owns the loopback address 127.0.5.N named beside it (N of 180 to 189)."""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "agents"))
sys.path.insert(0, os.path.join(REPO, "tests", "shell"))
import snmpagent  # noqa: E402
from agent_cases import session  # noqa: E402
from shellrun import Checker, requests, run, screen  # noqa: E402

DESCR = "_mgmt_mib_system_sysDescr_0\ttest agent\n"
V3 = ["version 3", "user scripted", "key auth SHA scripted-auth-pass"]
CASES = {}


def case(address, scenario=None):
    def register(fn):
        CASES[fn.__name__] = (address, scenario, fn)
        return fn
    return register


@case("127.0.5.180", "hugename.py")
def request_too_long(binary, address, log, check):
    # The walk's next request would not fit in a message: said once, not retried, not sent.
    line = "_mgmt_mib_system_" + ".".join(["4000000000"] * 100) + "\t0x7   7\n"
    session(binary, address, ["mquery system"], [line],
            "communications error: request too long for one message\n", check)
    check.equal("one request went out", len(requests(log, 2)), 1)


@case("127.0.5.181", "new_engine.py")
def new_engine(binary, address, log, check):
    # The second query meets the agent restarted: its unknown-engine Report leads to a new
    # discovery and the query once more, with the keys the key lines gave.
    session(binary, address, ["timeout 2"] + V3 + ["query sysDescr_0", "query sysDescr_0"],
            ["", "", "", "", DESCR, DESCR], "", check)
    sent = requests(log, 5)
    check.equal("requests: discovery, query, query, discovery, query", len(sent), 5)


@case("127.0.5.182", "blank_passphrase.py")
def key_passphrase_blanks(binary, address, log, check):
    # Blanks inside the passphrase and after it are the passphrase's own.
    session(binary, address,
            ["timeout 2", "version 3", "user blanks", "key auth SHA a pass  phrase ",
             "query sysDescr_0"], ["", "", "", "", DESCR], "", check)


@case("127.0.5.183")
def key_words_swapped(binary, address, log, check):
    # No message shows a word of a key line: with the words swapped the passphrase stands
    # where the protocol belongs.
    stdin = ("key auth Hidden-Passphrase SHA\nkey auth SHA good-passphrase\n"
             "key priv Hidden-Passphrase AES\nkey Hidden-Passphrase auth SHA\n")
    stderr = ("unknown authentication protocol (use MD5, SHA, SHA-224, SHA-256, SHA-384 or "
              "SHA-512)\nunknown privacy protocol (use AES, AES-192, AES-256 or DES)\n"
              "usage: key auth|priv PROTOCOL PASSPHRASE\n")
    out, err, rc = run(binary, stdin)
    check.equal("stdout", out, screen(["", "", "", ""]))
    check.equal("stderr", err, stderr)
    check.equal("status", rc, 0)
    out, err, rc = run(binary, stdin, args=["-q"])
    check.equal("-q stdout", out, "")
    check.equal("-q stderr", err, stderr)
    check.equal("-q status", rc, 1)


@case("127.0.5.184", "big_replies.py")
def large_replies(binary, address, log, check):
    # Version 2c takes what a datagram holds: a 3,200-octet value, and a bulk reply with one
    # binding more than asked. Version 1 says its record is too small, once, no retry.
    descr = "_mgmt_mib_system_sysDescr_0\t" + "x" * 3200 + "\n"
    walk = "".join("_mgmt_mib_system_sysDescr_%d\tv\n" % i for i in range(1, 5))
    session(binary, address, ["timeout 2", "version 2c", "bulk 3", "query sysDescr_0",
                              "mquery _mgmt_mib_system_sysDescr", "version 1",
                              "query sysDescr_0"],
            ["", "", "", descr, walk, "", ""],
            "communications error: reply too large for a version 1 record\n", check)
    check.equal("requests: query, two bulks, query", len(requests(log, 5)), 4)


def main():
    binary, name = sys.argv[1], sys.argv[2]
    address, scenario, fn = CASES[name]
    check = Checker()
    folder = tempfile.mkdtemp(prefix="shellfault.")
    log = os.path.join(folder, "agent.log")
    agent = None
    if scenario is not None:
        agent = snmpagent.spawn(address, os.path.join(HERE, "scenarios", scenario),
                                lifetime=60, log=log)
    try:
        fn(binary, address, log, check)
    finally:
        if agent is not None:
            agent.kill()
            agent.wait()
        shutil.rmtree(folder)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
