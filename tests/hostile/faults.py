#!/usr/bin/env python3
"""Faults found from the outside, each with a small reproduction against a scripted agent
(faults_agent.py) or with a special file.

    faults.py AGENTSHELL AGENTFETCH CASE

Cases: output_errors, input_errors, closed_stdout, big_index, stale_reply,
reply_community, dos_script, special_definitions. Each takes the first free address of
127.0.5.120 to 127.0.5.139 for its agent."""

import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "agents"))
sys.path.insert(0, os.path.join(REPO, "tests", "shell"))
import snmpagent  # noqa: E402
from shellrun import PROMPT, Checker, display, requests, screen  # noqa: E402

POOL = ["127.0.5.%d" % i for i in range(120, 140)]
DESCR = "_mgmt_mib_system_sysDescr_0\ttest agent\n"
UPTIME = "_mgmt_mib_system_sysUpTime_0\t0x3039   12345\n"
NO_SPACE = "cannot write standard output: No space left on device\n"
CASES = {}


def case(fn):
    CASES[fn.__name__] = fn
    return fn


def run(binary, args=(), stdin="", cwd=REPO, **kw):
    """(stdout, stderr, status) of one run; stdin text or an open file; texts byte for byte."""
    data = stdin.encode("latin-1") if isinstance(stdin, str) else None
    proc = subprocess.run([binary] + list(args), input=data,
                          stdin=None if data is not None else stdin,
                          stdout=kw.pop("stdout", subprocess.PIPE), stderr=subprocess.PIPE,
                          cwd=cwd, timeout=60, **kw)
    out = proc.stdout.decode("latin-1") if proc.stdout is not None else None
    return out, proc.stderr.decode("latin-1"), proc.returncode




def shell_session(env, commands):
    """The shell with agent chosen, then commands; stdout without the screen's frame."""
    out, err, rc = run(env["shell"], stdin="agent %s\n%s\n" % (env["agent"], "\n".join(commands)))
    return out, err, rc


@case
def output_errors(env, check):
    """Output that cannot be written ends the run with a message and status 1."""
    fetch = [env["agent"], "_mgmt_mib_system_sysUpTime_0"]
    with open("/dev/full", "w") as full:
        _, err, rc = run(env["fetch"], fetch, stdout=full)
        check.equal("agentfetch >/dev/full", (err, rc), (NO_SPACE, 1))
        _, err, rc = run(env["shell"], stdin="display\nhelp\n", stdout=full)
        check.equal("agentshell >/dev/full", (err, rc), (NO_SPACE, 1))
    # A reader that has gone while SIGPIPE is ignored: the write fails with EPIPE.
    for name, binary, args, stdin in (("agentfetch", env["fetch"], fetch, ""),
                                      ("agentshell", env["shell"], [], "display\n")):
        reader, writer = os.pipe()
        os.close(reader)
        _, err, rc = run(binary, args, stdin=stdin, stdout=writer,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        os.close(writer)
        check.equal(name + " into a closed pipe", (err, rc),
                    ("cannot write standard output: Broken pipe\n", 1))


@case
def input_errors(env, check):
    """Standard input that cannot be read (a folder) is reported, status 1."""
    fd = os.open(tempfile.gettempdir(), os.O_RDONLY)
    try:
        out, err, rc = run(env["shell"], stdin=fd)
    finally:
        os.close(fd)
    check.equal("stderr", err, "cannot read standard input: Is a directory\n")
    check.equal("status", rc, 1)
    check.equal("stdout", out, screen([])[:-len(PROMPT)] + PROMPT)


@case
def closed_stdout(env, check):
    """Closed standard streams are /dev/null: the agent's socket does not take descriptor 1."""
    proc = subprocess.Popen(["sh", "-c", 'exec "$0" >&-', env["shell"]], stdin=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=REPO)
    proc.stdin.write(b"agent %s\nquery sysUpTime_0\n" % env["agent"].encode())
    proc.stdin.flush()
    requests(env["log"], 1)  # the socket is open now
    time.sleep(0.2)
    fd1 = os.readlink("/proc/%d/fd/1" % proc.pid)
    proc.stdin.write(b"next _mgmt_mib_system_sysUpTime\ndisplay\n")
    proc.stdin.close()
    err = proc.stderr.read()
    check.equal("descriptor 1 of agentshell >&-", fd1, "/dev/null")
    check.equal("agentshell >&-", (err, proc.wait(timeout=60)), (b"", 0))
    proc = subprocess.run(["sh", "-c", 'exec "$0" "$1" "$2" >&- 2>&-', env["fetch"], env["agent"],
                           "_mgmt_mib_system_sysUpTime_0"], stdin=subprocess.DEVNULL,
                          cwd=REPO, timeout=60)
    check.equal("agentfetch >&- 2>&-", proc.returncode, 0)
    got = requests(env["log"], 3)
    check.equal("what the agent received", [(r["decoded"], r.get("tag")) for r in got],
                [(True, snmpagent.GET_REQUEST), (True, snmpagent.GET_NEXT_REQUEST),
                 (True, snmpagent.GET_REQUEST)])


@case
def big_index(env, check):
    """Sub-identifiers of 2^28 and more go out whole: a walk passes them, a query names them."""
    out, err, rc = shell_session(env, ["mquery _mgmt_mib_system_sysDescr"])
    lines = [DESCR, "_mgmt_mib_system_sysDescr_268435456\tindex 2^28\n",
             "_mgmt_mib_system_sysDescr_4294967295\tindex 2^32-1\n"]
    check.equal("walk", (out, err, rc), (screen(["", "".join(lines)]), "", 0))
    out, err, rc = run(env["fetch"], [env["agent"], "_mgmt_mib_system_sysDescr_4294967295",
                                      "_mgmt_mib_system_sysDescr_268435456"])
    check.equal("agentfetch", (out, err, rc), (lines[2] + lines[1], "", 0))
    names = [r["varbinds"][0][0][-1] for r in requests(env["log"], 5)]
    check.equal("last sub-identifiers asked for", names[:4], [1, 0, 1 << 28, 4294967295])


@case
def stale_reply(env, check):
    """A late second answer to one query is not printed as the answer to the next."""
    out, err, rc = shell_session(env, ["query sysDescr_0", "query sysLocation_0",
                                       "query sysDescr_0"])
    check.equal("answers", (out, err, rc),
                (screen(["", DESCR, "_mgmt_mib_system_sysLocation_0\tthe lab\n", DESCR]), "", 0))
    ids = [r["req_id"] for r in requests(env["log"], 3)]
    check.equal("request ids (unchanged: query reuses its id)", ids, [2, 2, 2])


@case
def reply_community(env, check):
    """display shows control bytes of a reply community as \\xHH; an empty one is not taken."""
    out, err, rc = shell_session(env, ["query sysContact_0", "display", "query sysName_0",
                                       "display", "query sysUpTime_0"])
    contact = "_mgmt_mib_system_sysContact_0\tsomeone\n"
    name = "_mgmt_mib_system_sysName_0\thost\n"
    check.equal("session", (out, err, rc),
                (screen(["", contact, display(env["agent"]), name,
                         display(env["agent"], "\\x1b[41mX\\x5cy"), UPTIME]), "", 0))
    # The setting stays as received: the last request goes with the control bytes.
    sent = [bytes.fromhex(r["community"]) for r in requests(env["log"], 3)]
    check.equal("communities sent", sent, [b"public", b"public", b"\x1b[41mX\\y"])


@case
def dos_script(env, check):
    """A command script with CR-LF line ends reads like one with LF alone."""
    script = "agent %s\r\ncommunity public\r\nquery sysUpTime_0\r\ndisplay\r\n" % env["agent"]
    out, err, rc = run(env["shell"], stdin=script)
    check.equal("session", (out, err, rc), (screen(["", "", UPTIME, display(env["agent"])]), "", 0))


@case
def special_definitions(env, check):
    """./snmp.var a FIFO or a folder: missing (-60), at once; no wait, no spin."""
    for kind in ("fifo", "folder"):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "snmp.var")
            os.mkfifo(path) if kind == "fifo" else os.mkdir(path)
            started = time.monotonic()
            out, err, rc = run(env["fetch"], [env["agent"], "_mgmt_mib_system_sysUpTime_0"],
                               cwd=work)
            check.equal("agentfetch, snmp.var a " + kind, (out, err, rc),
                        ("", "converter error: no initialization file\n"
                             "variable _mgmt_mib_system_sysUpTime_0 ignored\n", 1))
            out, err, rc = run(env["shell"], stdin="agent %s\nquery sysUpTime_0\n" % env["agent"],
                               cwd=work)
            check.equal("agentshell, snmp.var a " + kind, (err, rc),
                        ("converter error: no initialization file\n"
                         "variable sysUpTime_0 unrecognized\n", 0))
            check.true("within seconds", time.monotonic() - started < 20)


def start_agent(log):
    scenario = os.path.join(HERE, "faults_agent.py")
    for address in POOL:
        try:
            return snmpagent.spawn(address, scenario, lifetime=90, log=log), address
        except RuntimeError:
            continue
    raise SystemExit("no free address for the scripted agent")


def main():
    shell, fetch, name = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    check = Checker()
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "agent.log")
        agent, address = start_agent(log)
        try:
            CASES[name]({"shell": shell, "fetch": fetch, "agent": address, "log": log}, check)
        finally:
            agent.kill()
            agent.wait()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
