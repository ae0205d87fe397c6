"""Running agentshell with piped standard input, and the texts it is expected to print."""

import json
import os
import subprocess
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PROMPT = "lookup > "


def banner(community="public", timeout=10, retries=1):
    return ("\t\tagentshell Version 3.1b\n"
            "\tSNMP query shell for versions 1, 2c and 3\n"
            "\ttype help for the commands\n\n"
            "default community name is %s\n"
            "default timeout is %d seconds\n"
            "default number of recv retries is %d \n"
            "\n" % (community, timeout, retries))


HELP = ("\nLegal commands are:\n\n"
        "Shortest unique begining is all that is necssary\n"
        "? or help                     print this message\n"
        "agent machine                 set machine to be queried(same as gateway)\n"
        "community community_name      set community name\n"
        "display                       display settings\n"
        "gateway machine               set machine to be queried (same as agent\n"
        "mquery variable_class\t      query for a variable class\n"
        "next                          query for next variable\n"
        "query variable                query for this variable\n"
        "retry maxretries\t      retry maxtries times\n"
        "timeout <integer>\t      set timeout to <integer>\n"
        "^Z, quit, or exit             quit\n"
        "version 1|2c|3                set the SNMP version of the requests\n"
        "bulk max_repetitions          set the max-repetitions of a bulk walk\n"
        "user user_name                set the SNMPv3 user\n"
        "level security_level          set the SNMPv3 security level\n"
        "key auth|priv protocol pass   make an SNMPv3 key from a passphrase\n"
        "set variable type value       set a variable (types i u t a o s x d n b)\n"
        "output [letters]              print as Net-SNMP does, letters as -O's\n"
        "\n\n")


def display(agent="0.0.0.0", community="public", retries=1, timeout=10):
    return ("     agent              %s\n"
            "     community id       %s\n"
            "     maxretries         %d times\n"
            "     timeout            %d seconds\n" % (agent, community, retries, timeout))


def screen(outputs):
    """Standard output of a run: banner, then each command's output followed by a prompt."""
    return banner() + PROMPT + "".join(out + PROMPT for out in outputs)


OFFLINE = [os.path.join(REPO, "scripts", "offline.sh")]


def run(binary, stdin, timeout=60, prefix=(), args=()):
    """Runs the shell in the repository root (where snmp.var is) and returns
    (stdout, stderr, exit status), all texts decoded byte for byte. prefix: a command
    that runs the shell, such as OFFLINE (a network namespace with only loopback);
    args: the shell's own arguments."""
    proc = subprocess.run(list(prefix) + [binary] + list(args), input=stdin.encode("latin-1"),
                          capture_output=True, cwd=REPO, timeout=timeout)
    return (proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1"), proc.returncode)


class Checker:
    """Collects mismatches so that one run reports every failing case."""

    def __init__(self):
        self.failures = []

    def equal(self, what, got, want):
        if got != want:
            self.failures.append("%s:\n  got  %r\n  want %r" % (what, got, want))

    def true(self, what, cond, detail=""):
        if not cond:
            self.failures.append("%s %s" % (what, detail))

    def finish(self):
        for f in self.failures:
            print("FAIL", f)
        print("%d failure(s)" % len(self.failures))
        return 1 if self.failures else 0


def requests(log, count=0):
    """What a scripted agent received (its "recv" log events), in order. The agent logs on
    its own time, so this waits (5 seconds at most) until at least count are in."""
    limit = time.monotonic() + 5
    while True:
        got = []
        if os.path.exists(log):
            with open(log) as f:
                got = [r for r in map(json.loads, f) if r.get("event") == "recv"]
        if len(got) >= count or time.monotonic() > limit:
            return got
        time.sleep(0.05)
