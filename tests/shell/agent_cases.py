#!/usr/bin/env python3
"""agentshell against scripted agents (tests/agents/snmpagent.py): retries, reply checks,
request ids, the reply community, walks that end or do not advance, and interrupts.

    agent_cases.py AGENTSHELL CASE

Each case owns the loopback address 127.0.4.N named beside it."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from shellrun import PROMPT, REPO, Checker, banner, display, requests, run, screen

sys.path.insert(0, os.path.join(REPO, "tests", "agents"))
import snmpagent  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GET, GETNEXT = snmpagent.GET_REQUEST, snmpagent.GET_NEXT_REQUEST
SYSTEM = [1, 3, 6, 1, 2, 1, 1]
DESCR = "_mgmt_mib_system_sysDescr_0\ttest agent\n"
OBJID = "_mgmt_mib_system_sysObjectID_0\t1 3 6 1 4 1 8072 3 2 10 \n"
UPTIME = "_mgmt_mib_system_sysUpTime_0\t0x3039   12345\n"
GIVE_UP = "giving up\n"
RETRY4 = "receive timed out. Retrying....\n"
RETRY5 = "receive timed out. Retrying.....\n"
RECV_TIMEOUT = "communications error: receive timeout\n"
SEND_TIMEOUT = "communications error: send timeout\n"

CASES = {}


def case(address, scenario):
    def register(fn):
        CASES[fn.__name__] = (address, scenario, fn)
        return fn
    return register




def ids(log, count):
    return [r["req_id"] for r in requests(log, count)]


def session(binary, address, commands, expect_out, expect_err, check):
    """Runs agent + commands and compares both streams; the agent command comes first."""
    out, err, rc = run(binary, "agent %s\n%s\n" % (address, "\n".join(commands)))
    check.equal("stdout", out, screen([""] + expect_out))
    check.equal("stderr", err, expect_err)
    check.equal("status", rc, 0)


@case("127.0.4.1", "mib.py")
def query_ids(binary, address, log, check):
    session(binary, address,
            ["query sysDescr_0", "query _mgmt_mib_system_sysDescr_0", "next _mgmt_mib_system",
             "query sysDescr_0", "mquery _mgmt_mib_system", "query sysDescr_0"],
            [DESCR, DESCR, DESCR, DESCR, DESCR + OBJID + UPTIME, DESCR], "", check)
    got = requests(log, 9)
    check.equal("request ids", [r["req_id"] for r in got], [2, 2, 3, 3, 4, 5, 6, 7, 7])
    check.equal("kinds", [r["tag"] for r in got], [GET, GET, GETNEXT, GET] + [GETNEXT] * 4 + [GET])
    check.equal("names", [r["varbinds"][0][0] for r in got],
                [SYSTEM + [1, 0]] * 2 + [SYSTEM, SYSTEM + [1, 0], SYSTEM] +
                [SYSTEM + [n, 0] for n in (1, 2, 3)] + [SYSTEM + [1, 0]])
    check.true("one NULL binding each",
               all(len(r["varbinds"]) == 1 and r["varbinds"][0][1] == snmpagent.NULL
                   for r in got))
    check.true("version 0, community public",
               all(r["version"] == 0 and r["community"] == b"public".hex() for r in got))


@case("127.0.4.60", "mib.py")
def name_forms(binary, address, log, check):
    """Dotted numbers (with or without the leading point), short names and Net-SNMP's
    index form in query, next and mquery; replies are named in the full form."""
    session(binary, address,
            ["query 1.3.6.1.2.1.1.1.0", "query .1.3.6.1.2.1.1.1.0", "query sysDescr.0",
             "next 1.3.6.1.2.1.1", "next sysDescr", "mquery 1.3.6.1.2.1.1", "query 1.3.x",
             "next 1..3"],
            [DESCR, DESCR, DESCR, DESCR, DESCR, DESCR + OBJID + UPTIME, "", ""],
            "converter error: unknown variable\nvariable 1.3.x unrecognized\n"
            "couldn't convert 1..3\n", check)
    check.equal("names", [r["varbinds"][0][0] for r in requests(log, 9)],
                [SYSTEM + [1, 0]] * 3 + [SYSTEM, SYSTEM + [1], SYSTEM] +
                [SYSTEM + [n, 0] for n in (1, 2, 3)])


@case("127.0.4.2", "silent.py")
def retry_timeouts(binary, address, log, check):
    session(binary, address,
            ["timeout 1", "query sysDescr_0", "next _mgmt_mib_system", "mquery _mgmt_mib_system"],
            ["", "", "", ""],
            RETRY4 + GIVE_UP + RECV_TIMEOUT + RETRY5 + RECV_TIMEOUT + GIVE_UP + RETRY5 + GIVE_UP,
            check)
    check.equal("same id again", ids(log, 6), [2, 2, 3, 3, 4, 4])


@case("127.0.4.3", "silent.py")
def retry_none(binary, address, log, check):
    session(binary, address,
            ["timeout 1", "retry 0", "query sysDescr_0", "next _mgmt_mib_system",
             "mquery _mgmt_mib_system", "retry -2", "query sysDescr_0",
             "next _mgmt_mib_system", "mquery _mgmt_mib_system"],
            [""] * 9, (GIVE_UP + RECV_TIMEOUT + GIVE_UP + GIVE_UP) * 2, check)
    check.equal("one attempt each", ids(log, 6), [2, 3, 4, 4, 5, 6])


@case("127.0.4.4", "errstat.py")
def error_status(binary, address, log, check):
    session(binary, address, ["query sysDescr_0", "next _mgmt_mib_system", "mquery system"],
            ["", "", ""],
            "response error, err stat= 5\n" + "response error, error status =  5\n" * 2, check)
    check.equal("no retries", len(requests(log, 3)), 3)


@case("127.0.4.5", "wrongkind.py")
def wrong_kind(binary, address, log, check):
    session(binary, address, ["query sysDescr_0", "next _mgmt_mib_system", "mquery system"],
            ["", "", ""],
            "response was not a response message\n" + "incorrect response from gateway\n" * 2,
            check)


@case("127.0.4.6", "otherids.py")
def other_ids(binary, address, log, check):
    session(binary, address,
            ["timeout 2", "query sysDescr_0", "next _mgmt_mib_system_sysDescr_0",
             "timeout 1", "query sysName_0"],
            ["", "_mgmt_mib_system_sysDescr_0\tright one\n",
             "_mgmt_mib_system_sysDescr_0\tright one\n", "", ""],
            RETRY4 + GIVE_UP, check)
    check.equal("ids", ids(log, 4), [2, 3, 3, 3])


@case("127.0.4.7", "empty.py")
def empty_reply(binary, address, log, check):
    empty = "reply list was empty\n"
    session(binary, address, ["query sysDescr_0", "next _mgmt_mib_system", "mquery system"],
            ["", "", ""],
            empty + (empty + RETRY5 + empty + GIVE_UP) * 2, check)
    check.equal("ids", ids(log, 5), [2, 3, 3, 4, 4])


@case("127.0.4.8", "community.py")
def community_overwrite(binary, address, log, check):
    line = "_mgmt_mib_system_sysDescr_0\tv\n"
    session(binary, address, ["query sysDescr_0", "display", "query sysDescr_0"],
            [line, display(agent=address, community="other"), line], "", check)
    check.equal("communities sent", [r["community"] for r in requests(log, 2)],
                [b"public".hex(), b"other".hex()])


@case("127.0.4.9", "community.py")
def community_too_long(binary, address, log, check):
    session(binary, address, ["query sysContact_0", "display", "query sysName_0", "display"],
            ["_mgmt_mib_system_sysContact_0\tv\n", display(agent=address),
             "_mgmt_mib_system_sysName_0\tv\n",
             display(agent=address, community="abcdefghijklmno")], "", check)


@case("127.0.4.10", "mib.py")
def walk_class(binary, address, log, check):
    session(binary, address, ["mquery _mgmt_mib_system", "mquery system"],
            [DESCR + OBJID + UPTIME] * 2, "", check)
    got = requests(log, 8)
    check.equal("walk names", [r["varbinds"][0][0] for r in got],
                [SYSTEM] + [SYSTEM + [n, 0] for n in (1, 2, 3)] +
                [SYSTEM] + [SYSTEM + [n, 0] for n in (1, 2, 3)])
    check.equal("walk ids", [r["req_id"] for r in got], list(range(3, 11)))


@case("127.0.4.11", "mib.py")
def walk_error(binary, address, log, check):
    session(binary, address, ["mquery _mgmt_mib_interfaces", "display"],
            ["_mgmt_mib_interfaces_ifNumber_0\t0x2   2\n", display(agent=address)],
            "response error, error status =  2\n", check)


@case("127.0.4.12", "noadvance.py")
def walk_no_advance(binary, address, log, check):
    session(binary, address, ["mquery _mgmt_mib_system", "display"],
            ["_mgmt_mib_system_sysDescr_0\tagain\n", display(agent=address)],
            "agent returned a variable out of order\n", check)
    check.equal("requests", len(requests(log, 2)), 2)


@case("127.0.4.13", "backwards.py")
def walk_backwards(binary, address, log, check):
    session(binary, address, ["mquery system"],
            ["_mgmt_mib_system_sysUpTime_0\t0x7   7\n"],
            "agent returned a variable out of order\n", check)


@case("127.0.4.14", "outside.py")
def name_outside_internet(binary, address, log, check):
    line = "_iso_org_dod_2.1\t0x5   5\n"
    # A GetResponse that names another variable than the one asked for is no answer.
    session(binary, address, ["timeout 1", "query sysDescr_0", "next _mgmt", "mquery _mgmt"],
            ["", "", line, ""], RETRY4 + GIVE_UP, check)


@case("127.0.4.19", "longname.py")
def long_name(binary, address, log, check):
    # A reply name far longer than any typed line is shown whole.
    line = "_mgmt_mib_system_" + ".".join(["4000000000"] * 30) + "\t0xffffffff   -1\n"
    session(binary, address, ["timeout 1", "query sysDescr_0", "next _mgmt", "mquery system"],
            ["", "", line, line], RETRY4 + GIVE_UP + "agent returned a variable out of order\n",
            check)


@case("127.0.4.15", "silent.py")
def send_timeout(binary, address, log, check):
    session(binary, address,
            ["timeout 0", "query sysDescr_0", "next _mgmt_mib_system", "mquery system"],
            ["", "", "", ""],
            SEND_TIMEOUT + (SEND_TIMEOUT + RETRY5 + SEND_TIMEOUT + GIVE_UP) * 2, check)
    check.equal("datagrams went out", ids(log, 5), [2, 3, 3, 4, 4])


BULK = snmpagent.GET_BULK_REQUEST
V2C_DISPLAY = "     version            2c\n     max-repetitions    %d\n"
CONTACT64 = "_mgmt_mib_system_sysContact_0\t0x123456789   4886718345\n"
NAME = "_mgmt_mib_system_sysName_0\tfive\n"


@case("127.0.4.30", "v2c.py")
def v2c_commands(binary, address, log, check):
    session(binary, address,
            ["version 2c", "bulk 4", "display", "query sysContact_0", "next _mgmt_mib_system",
             "query _mgmt_mib_system_sysName_1", "query _mgmt_mib_system_99.0",
             "next _mgmt_mib_interfaces_ifNumber_0", "mquery _mgmt_mib_system", "version 1",
             "display"],
            ["", "", display(agent=address) + V2C_DISPLAY % 4, CONTACT64, DESCR,
             "_mgmt_mib_system_sysName_1\tnoSuchObject\n",
             "_mgmt_mib_system_99.0\tnoSuchObject\n",
             "_mgmt_mib_interfaces_ifNumber_0\tendOfMibView\n",
             DESCR + OBJID + UPTIME + CONTACT64 + NAME, "", display(agent=address)], "", check)
    got = requests(log, 7)
    check.equal("versions", [r["version"] for r in got], [1] * 7)
    check.equal("kinds", [r["tag"] for r in got], [GET, GETNEXT, GET, GET, GETNEXT, BULK, BULK])
    # Non-repeaters 0, max-repetitions from bulk; the second GetBulk goes on from the last
    # name of the first reply, with a fresh id.
    check.equal("bulk fields", [(r["error_status"], r["error_index"]) for r in got[5:]],
                [(0, 4), (0, 4)])
    check.equal("bulk names", [r["varbinds"][0][0] for r in got[5:]], [SYSTEM, SYSTEM + [4, 0]])
    check.equal("bulk ids", [r["req_id"] for r in got[5:]], [5, 6])


@case("127.0.4.31", "toobig.py")
def v2c_too_big(binary, address, log, check):
    session(binary, address,
            ["version 2c", "bulk 7", "mquery _mgmt_mib_system", "mquery _mgmt_mib_system",
             "community tiny", "mquery _mgmt_mib_system", "bulk 1", "mquery _mgmt_mib_system",
             "display"],
            ["", "", DESCR + OBJID + UPTIME + CONTACT64 + NAME,
             DESCR + OBJID + UPTIME + CONTACT64 + NAME, "", "", "", "",
             display(agent=address, community="tiny") + V2C_DISPLAY % 1],
            "response error, error status =  1\n" * 2, check)
    got = [r for r in requests(log, 20) if r["tag"] == BULK]
    reps = [r["error_index"] for r in got]
    # 7 is refused, then 3, then 1 does for the rest of the walk: 5 variables and the end.
    walk = [7, 3, 1, 1, 1, 1, 1, 1]
    check.equal("repetitions", reps, walk + walk + [7, 3, 1] + [1])
    check.equal("fresh ids", len(set(r["req_id"] for r in got)), len(got))


@case("127.0.4.32", "bulkback.py")
def v2c_backwards(binary, address, log, check):
    session(binary, address, ["version 2c", "mquery system"],
            ["", "_mgmt_mib_system_sysDescr_0\tone\n_mgmt_mib_system_sysUpTime_0\t0x3   3\n"],
            "agent returned a variable out of order\n", check)


@case("127.0.4.33", "v2cmixed.py")
def v2c_refused_replies(binary, address, log, check):
    session(binary, address, ["version 2c", "query sysDescr_0", "query sysUpTime_0"],
            ["", "_mgmt_mib_system_sysDescr_0\t0xffffffffffffffff   18446744073709551615\n",
             "_mgmt_mib_system_sysUpTime_0\tnoSuchInstance\n"], "", check)
    check.equal("one request each", len(requests(log, 2)), 2)


@case("127.0.4.34", "v2errors.py")
def v2c_error_statuses(binary, address, log, check):
    statuses = [6, 12, 18]
    session(binary, address,
            ["version 2c"] + ["query _mgmt_mib_system_sysDescr_%d" % n for n in statuses] +
            ["next _mgmt_mib_system_sysDescr_17", "mquery _mgmt_mib_system_sysDescr_16"],
            [""] * 6,
            "".join("response error, err stat= %d\n" % n for n in statuses) +
            "response error, error status =  17\nresponse error, error status =  16\n", check)


SET = snmpagent.SET_REQUEST
CONTACT = SYSTEM + [4, 0]
CONTACT_LINE = "_mgmt_mib_system_sysContact_0\t"
# set of each type letter: the typed type and value, the binding's tag and value as the
# agent received it (octets in hex), and the line printed from the reply that echoes it.
SET_LETTERS = [
    ("i -5", snmpagent.INTEGER, -5, "0xfffffffb   -5"),
    ("i 2147483646", snmpagent.INTEGER, 2147483646, "0x7ffffffe   2147483646"),
    ("u 4294967295", snmpagent.GAUGE, 4294967295, "0xffffffff   4294967295"),
    ("t 12345", snmpagent.TIMETICKS, 12345, "0x3039   12345"),
    ("a 10.1.2.255", snmpagent.IPADDRESS, "0a0102ff", "10.1.2.255"),
    ("o sysDescr.0", snmpagent.OBJECT_ID, SYSTEM + [1, 0], "1 3 6 1 2 1 1 1 0 "),
    ("s hello world", snmpagent.OCTET_STRING, b"hello world".hex(), "hello world"),
    ('s "  two  "', snmpagent.OCTET_STRING, b"  two  ".hex(), "  two  "),
    ('s ""', snmpagent.OCTET_STRING, "", ""),
    ("x 0a 1B ff", snmpagent.OCTET_STRING, "0a1bff", "a 1b ff "),
    ("x 0a1bff", snmpagent.OCTET_STRING, "0a1bff", "a 1b ff "),
    ("d 10 27 255", snmpagent.OCTET_STRING, "0a1bff", "a 1b ff "),
    ("b 0 7 8 15", snmpagent.OCTET_STRING, "8181", "81 81 "),
    ("n", snmpagent.NULL, None, "NULL"),
]


@case("127.0.4.70", "setecho.py")
def set_each_letter(binary, address, log, check):
    """One SetRequest per set, with the community setting and a fresh id each; the value
    encoded by its type letter; the reply printed as query prints it."""
    out, err, rc = run(binary, "agent %s\ncommunity private\n%s\n" % (
        address, "\n".join("set sysContact_0 " + typed for typed, *_ in SET_LETTERS)))
    check.equal("stderr", err, "")
    check.equal("status", rc, 0)
    printed = out.split(PROMPT)[3:-1]
    check.equal("one reply line each", len(printed), len(SET_LETTERS))
    got = requests(log, len(SET_LETTERS))
    check.equal("one request each", len(got), len(SET_LETTERS))
    for (typed, tag, value, line), request, shown in zip(SET_LETTERS, got, printed):
        check.equal(typed + " (kind)", request["tag"], SET)
        check.equal(typed + " (community)", request["community"], b"private".hex())
        check.equal(typed + " (binding)", request["varbinds"], [[CONTACT, tag, value]])
        check.equal(typed + " (printed)", shown, CONTACT_LINE + line + "\n")
    check.equal("fresh ids", [r["req_id"] for r in got], list(range(3, 3 + len(SET_LETTERS))))


@case("127.0.4.71", "setecho.py")
def set_refused(binary, address, log, check):
    """Values that do not fit their type are refused with agentset's message, and so are
    names that do not convert and lines without a type: nothing is sent for them."""
    bad = [
        ("set sysContact_0 i 2147483647", "variable sysContact_0: value 2147483647 is not an "
                                         "integer from -2147483646 to 2147483646\n"),
        ("set sysContact_0 u -1",
         "variable sysContact_0: value -1 is not a number from 0 to 4294967295\n"),
        ("set sysContact_0 a 1.2.3",
         "variable sysContact_0: value 1.2.3 is not an IPv4 address (a.b.c.d)\n"),
        ("set sysContact_0 x abc",
         "variable sysContact_0: value abc is not hex octets (an odd number of digits)\n"),
        ("set sysContact_0 d 1 256",
         "variable sysContact_0: value 1 256 is not decimal octets from 0 to 255\n"),
        ("set sysContact_0 z 1",
         "variable sysContact_0: unknown type z (use i u t a o s x d n b)\n"),
        ("set sysContact_0 ii 1",
         "variable sysContact_0: unknown type ii (use i u t a o s x d n b)\n"),
        ("set sysContact_0", "usage: set variable type value\n"),
        ("set", "usage: set variable type value\n"),
        ("set nosuch_0 i 1", "sorry, quick lookup failed on variable nosuch\n"
                             "converter error: unknown variable\nvariable nosuch_0 unrecognized\n"),
    ]
    session(binary, address, [line for line, _ in bad] + ["set sysContact_0 i 1"],
            [""] * len(bad) + [CONTACT_LINE + "0x1   1\n"], "".join(m for _, m in bad), check)
    check.equal("only the good one went out", [r["varbinds"] for r in requests(log, 2)],
                [[[CONTACT, snmpagent.INTEGER, 1]]])


@case("127.0.4.72", "setecho.py")
def set_error_status(binary, address, log, check):
    """An error status names the binding the agent blamed, as agentset does; in version 2c
    too, and the set after it goes on."""
    blamed = "error in variable 1 (_mgmt_mib_system_sysServices_0). error status= 4\n"
    session(binary, address,
            ["set sysServices_0 i 72", "version 2c", "set sysServices_0 i 72",
             "set sysContact_0 s ok"],
            ["", "", "", CONTACT_LINE + "ok\n"], blamed * 2, check)
    check.equal("versions", [r["version"] for r in requests(log, 3)], [0, 1, 1])


@case("127.0.4.73", "silent.py")
def set_timeouts(binary, address, log, check):
    """Time-outs and retries as query has them: the same request again, then giving up."""
    session(binary, address,
            ["timeout 1", "set sysContact_0 s x", "retry 0", "set sysContact_0 i 3"],
            ["", "", "", ""], RETRY4 + GIVE_UP + GIVE_UP, check)
    check.equal("same id again", ids(log, 3), [3, 3, 4])


@case("127.0.4.74", "setecho.py")
def quiet_statuses(binary, address, log, check):
    """-q: the output of each command without banner or prompts; status 1 after an error
    status, 0 when every command did its work."""
    good = "agent %s\nset sysContact_0 s ok\nquery sysContact_0\n" % address
    out, err, rc = run(binary, good, args=["-q"])
    check.equal("with a failed query (stdout)", out, CONTACT_LINE + "ok\n")
    check.equal("with a failed query (stderr)", err, "response error, err stat= 5\n")
    check.equal("with a failed query (status)", rc, 1)
    out, err, rc = run(binary, "set sysContact_0 s ok\nset sysServices_0 i 1\n",
                       args=["-q", address])
    check.equal("error status (stdout)", out, CONTACT_LINE + "ok\n")
    check.equal("error status (stderr)", err,
                "error in variable 1 (_mgmt_mib_system_sysServices_0). error status= 4\n")
    check.equal("error status (status)", rc, 1)
    out, err, rc = run(binary, "set sysContact_0 s one\nset sysContact_0 s two\n",
                       args=[address, "-q"])
    check.equal("all good", (out, err, rc),
                (CONTACT_LINE + "one\n" + CONTACT_LINE + "two\n", "", 0))
    out, err, rc = run(binary, "timeout 1\nretry 0\nquit\n", args=["-q", address])
    check.equal("settings only", (out, err, rc), ("", "", 0))


def started(binary, stdin, prompts, cwd):
    """Starts the shell in cwd with stdin written to it and reads its output until the
    given number of prompts is out. Returns the process and what it printed so far."""
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=cwd)
    proc.stdin.write(stdin.encode())
    proc.stdin.flush()
    seen = b""
    while seen.count(PROMPT.encode()) < prompts:
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        seen += chunk
    return proc, seen


def interrupted(binary, stdin, prompts, ready, check):
    """Starts the shell, reads its output until the given number of prompts is out and
    ready() holds, sends SIGINT and checks the end. Returns the whole standard output."""
    proc, seen = started(binary, stdin, prompts, REPO)
    limit = time.monotonic() + 20
    while not ready() and time.monotonic() < limit:
        time.sleep(0.05)
    proc.send_signal(signal.SIGINT)
    out, err = proc.communicate(timeout=20)
    check.equal("stderr", err.decode(), "Interrupted. Clean up and exit.\n")
    check.equal("status", proc.returncode, 0)
    return (seen + out).decode()


@case("127.0.4.16", "silent.py")
def interrupt_wait(binary, address, log, check):
    out = interrupted(binary, "agent %s\ntimeout 30\nquery sysDescr_0\n" % address, 3,
                      lambda: len(requests(log)) > 0, check)
    check.equal("stdout", out, banner() + PROMPT * 3)


@case("127.0.4.18", "stall.py")
def interrupt_walk(binary, address, log, check):
    # The lines printed before the wait are still written out at the interrupt.
    out = interrupted(binary, "agent %s\ntimeout 30\nmquery system\n" % address, 3,
                      lambda: len(requests(log)) >= 3, check)
    check.equal("stdout", out, banner() + PROMPT * 3 +
                "_mgmt_mib_system_sysDescr_0\tfirst\n_mgmt_mib_system_sysObjectID_0\t1 3 6 1 4 1 \n")


@case("127.0.4.76", "mib.py")
def quiet_walks(binary, address, log, check):
    """-q: a walk to the end of its class is status 0; one ended by an error status, 1."""
    check.equal("whole class", run(binary, "mquery system\nnext sysDescr_0\n", args=["-q", address]),
                (DESCR + OBJID + UPTIME + OBJID, "", 0))
    check.equal("error status at the end",
                run(binary, "mquery _mgmt_mib_interfaces\nquery sysDescr_0\n", args=["-q", address]),
                ("_mgmt_mib_interfaces_ifNumber_0\t0x2   2\n" + DESCR,
                 "response error, error status =  2\n", 1))


@case("127.0.4.75", "silent.py")
def quiet_interrupt(binary, address, log, check):
    """-q: an interrupt during a wait ends the shell with status 130."""
    proc = subprocess.Popen([binary, "-q", address], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=REPO)
    proc.stdin.write(b"display\ntimeout 30\nquery sysDescr_0\n")
    proc.stdin.flush()
    limit = time.monotonic() + 20
    while not requests(log) and time.monotonic() < limit:
        time.sleep(0.05)
    proc.send_signal(signal.SIGINT)
    out, err = proc.communicate(timeout=20)
    check.equal("stdout", out.decode(), display(agent=address))
    check.equal("stderr", err.decode(), "Interrupted. Clean up and exit.\n")
    check.equal("status", proc.returncode, 130)


@case("127.0.4.17", "silent.py")
def interrupt_prompt(binary, address, log, check):
    # Standard input stays open: the shell waits for its next line at the second prompt.
    out = interrupted(binary, "display\n", 2, lambda: True, check)
    check.equal("stdout", out, banner() + PROMPT + display() + PROMPT)


@case("127.0.4.41", "mib.py")
def definitions_edited(binary, address, log, check):
    """The definitions file cut short and rewritten during a session: the shell keeps the
    names it read at its first conversion and goes on."""
    folder = os.path.dirname(log)  # the case's own folder
    definitions = os.path.join(folder, "snmp.var")
    shutil.copyfile(os.path.join(REPO, "snmp.var"), definitions)
    proc, seen = started(binary, "agent %s\nquery sysDescr_0\n" % address, 3, folder)
    with open(definitions, "w") as f:
        f.write("iso 1\n")
    out, err = proc.communicate(b"query _mgmt_mib_system_sysUpTime_0\nnext ifNumber\nquit\n",
                                timeout=30)
    check.equal("stdout", (seen + out).decode("latin-1"),
                screen(["", DESCR, UPTIME, "_mgmt_mib_interfaces_ifNumber_0\t0x2   2\n"]))
    check.equal("stderr", err.decode("latin-1"), "")
    check.equal("status", proc.returncode, 0)


@case("127.0.4.40", "v3big.py")
def v3_large_reply(binary, address, log, check):
    """A version-3 bulk reply longer than 32767 octets is taken in whole."""
    commands = ["version 3", "user scripted", "key auth SHA scripted-auth-pass", "bulk 500",
                "mquery _mgmt_mib_system"]
    out, err, rc = run(binary, "agent %s\n%s\n" % (address, "\n".join(commands)))
    check.equal("stderr", err, "")
    check.equal("status", rc, 0)
    lines = out.split(PROMPT)[-2].splitlines() if PROMPT in out else []
    check.equal("bindings printed", len(lines), 400)
    check.true("the last one whole", lines[-1].endswith("\t400" + "d" * 97) if lines else False,
               lines[-1:] if lines else "")
    sent = [r for r in requests(log, 3)]
    check.equal("discovery and two requests", len(sent), 3)


def main():
    binary, name = sys.argv[1], sys.argv[2]
    address, scenario, fn = CASES[name]
    check = Checker()
    folder = tempfile.mkdtemp(prefix="shellcase.")
    log = os.path.join(folder, "agent.log")
    agent = snmpagent.spawn(address, os.path.join(HERE, "scenarios", scenario), lifetime=60,
                            log=log)
    try:
        fn(binary, address, log, check)
    finally:
        agent.kill()
        agent.wait()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
