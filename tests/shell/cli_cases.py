#!/usr/bin/env python3
"""The command loop, parser, settings commands, help and display, run through the real
binary with piped standard input; nothing here touches the network."""

import sys

from shellrun import HELP, OFFLINE, Checker, display, run, screen

NO_GW = "no gateway to query\n"
V2C = "     version            2c\n     max-repetitions    %d\n"
UNKNOWN = "Unknown command. 'help' for help\n"

# name, standard input, output of each command before its prompt, standard error, status
# [, command that runs the shell]
CASES = [
    ("end of input at once", "", [], "", 0),
    ("quit", "quit\n", [], "", 0),
    ("exit", "exit\n", [], "", 0),
    ("e alone", "e\n", [], "", 0),
    ("qui", "qui\n", [], "", 0),
    ("quiet", "quiet\nhelp\n", [], "", 0),
    ("any word with e", "everything\n", [], "", 0),
    ("blanks before exit", "  \texit\n", [], "", 0),
    ("quit test skips CR and LF", "\r\rquit\n", [], "", 0),
    ("lines after quit are not read", "exit\ndisplay\n", [], "", 0),
    ("help", "help\n", [HELP], "", 0),
    ("hello is help", "hello world\n", [HELP], "", 0),
    ("question mark", "? me\n", [HELP], "", 0),
    ("display", "display\n", [display()], "", 0),
    ("dxyz is display", "dxyz ignored\n", [display()], "", 0),
    ("capital D is unknown", "Display\n", [""], UNKNOWN, 0),
    ("blanks before display", "  display\n", [""], UNKNOWN, 0),
    ("blank line is unknown", "   \n", [""], UNKNOWN, 0),
    ("unknown letter", "xyz\n8\n", ["", ""], UNKNOWN * 2, 0),
    ("empty line", "\n\n", ["", ""], "", 0),
    ("carriage return only", "\r\n", [""], "", 0),
    ("CRLF display", "display\r\n", [display()], "", 0),
    ("last line without newline", "display", [display()], "", 0),
    ("q alone", "q\n", [""], "no variable specified for query\n(did you mean exit?)\n", 0),
    ("query with blanks only", "query   \n", [""],
     "no variable specified for query\n(did you mean exit?)\n", 0),
    ("timeout 0", "timeout 0\nd\n", ["", display(timeout=0)], "", 0),
    ("timeout -5", "timeout -5\nd\n", ["", display(timeout=-5)], "", 0),
    ("timeout abc", "timeout abc\nd\n", ["", display(timeout=0)], "", 0),
    ("timeout 12x", "t 12x\nd\n", ["", display(timeout=12)], "", 0),
    ("timeout limits", "t 32767\nd\nt -32768\nd\n",
     ["", display(timeout=32767), "", display(timeout=-32768)], "", 0),
    ("timeout out of range", "t 32768\nt -99999999999999\nd\n", ["", "", display()],
     "timeout must lie between -32768 and 32767\n" * 2, 0),
    ("no timeout", "timeout\n", [""], "no timeout specified\n", 0),
    ("retry 0 and negative", "retry 0\nd\nr -3\nd\n",
     ["", display(retries=0), "", display(retries=-3)], "", 0),
    ("retry out of range", "retry 40000\nd\n", ["", display()],
     "number of retries must lie between -32768 and 32767\n", 0),
    ("no retry", "retry\n", [""], "no max number of retries specified\n", 0),
    # version and bulk: display grows by two lines only while the version is 2c.
    ("version 2c", "version 2c\nd\nv 1\nd\n",
     ["", display() + V2C % 10, "", display()], "", 0),
    ("vxyz is version, trailing blanks", "vxyz 2c  \nd\n", ["", display() + V2C % 10], "", 0),
    ("bad versions keep the setting", "version 2c\nversion 4\nversion 2C\nversion\nd\n",
     ["", "", "", "", display() + V2C % 10],
     "unknown SNMP version 4 (use 1, 2c or 3)\nunknown SNMP version 2C (use 1, 2c or 3)\n"
     "no version specified\n", 0),
    ("bulk", "bulk 25\nv 2c\nd\nb 1\nd\nb 1000\nd\n",
     ["", "", display() + V2C % 25, "", display() + V2C % 1, "", display() + V2C % 1000], "", 0),
    ("bad bulk keeps the setting", "bulk 7\nbulk 0\nbulk 1001\nbulk x\nbulk\nv 2c\nd\n",
     ["", "", "", "", "", "", display() + V2C % 7],
     "max-repetitions must lie between 1 and 1000\n" * 3 + "no max-repetitions specified\n", 0),
    ("agent dotted", "agent 10.1.2.3\nd\n", ["", display(agent="10.1.2.3")], "", 0),
    ("gateway dotted", "gateway 192.168.0.255\nd\n", ["", display(agent="192.168.0.255")],
     "", 0),
    ("agent not an address", "agent 1.2.3.4.5\nd\n", ["", display()],
     "couldn't convert 1.2.3.4.5\n", 0),
    ("agent refusals keep the agent",
     "agent 10.1.2.3\nagent udp6:127.0.0.1\nagent 1.2.3.400\nagent 255.255.255.255\n"
     "agent 999.1.1.1\nagent 10.16777216\nagent tcp:\nagent [::1]:0\nd\n",
     ["", "", "", "", "", "", "", "", display(agent="10.1.2.3")],
     "couldn't convert udp6:127.0.0.1\ncouldn't convert 1.2.3.400\n"
     "couldn't convert 255.255.255.255\ncouldn't convert 999.1.1.1\n"
     "couldn't convert 10.16777216\ncouldn't convert tcp:\ncouldn't convert [::1]:0\n", 0),
    ("agent forms shown as given", "agent udp6:[::1]:16142\nd\nagent tcp:127.0.0.5:1161\nd\n"
     "agent 127.0.0.5\nd\n",
     ["", display(agent="udp6:[::1]:16142"), "", display(agent="tcp:127.0.0.5:1161"), "",
      display(agent="127.0.0.5")], "", 0),
    ("agent parts that fit", "a 10.16777215\nd\na 128.1.65535\nd\n",
     ["", display(agent="10.255.255.255"), "", display(agent="128.1.255.255")], "", 0),
    ("agent parts", "a 10.258\nd\n", ["", display(agent="10.0.1.2")], "", 0),
    ("no agent", "agent\n", [""], "no gateway specified\n", 0),
    # A name from the hosts file; an unknown one is looked up where only loopback exists.
    ("agent by name", "agent localhost\nd\n", ["", display(agent="127.0.0.1")], "", 0),
    ("unknown host keeps the agent", "agent 10.1.2.3\nagent nosuchhost\nd\n",
     ["", "", display(agent="10.1.2.3")], "couldn't get address for nosuchhost\n", 0,
     OFFLINE),
    ("community 15", "community abcdefghijklmno\nd\n",
     ["", display(community="abcdefghijklmno")], "", 0),
    ("community 16 refused", "community abcdefghijklmnop\nd\n", ["", display()],
     "community name too long (at most 15 characters)\n", 0),
    ("community keeps inner and trailing blanks", "community  a b \nd\n",
     ["", display(community="a b ")], "", 0),
    ("no community", "community\n", [""], "no session specified\n", 0),
    ("queries without agent", "query sysDescr_0\nnext _mgmt\nmquery _mgmt\nnext\nmquery\n",
     ["", "", "", "", ""], NO_GW * 5, 0),
    ("next and mquery without argument", "agent 127.0.4.250\nnext\nmquery\n", ["", "", ""],
     "no variable class specified\n" * 2, 0),
    ("line of 254 characters", "community " + "x" * 244 + "\n", [""],
     "community name too long (at most 15 characters)\n", 0),
    ("line of 255 characters", "d" + "x" * 254 + "\nd\n", ["", display()],
     "line too long (more than 254 characters), ignored\n", 0),
    ("very long line", "exit" + "x" * 10000 + "\nd\n", ["", display()],
     "line too long (more than 254 characters), ignored\n", 0),
    ("unknown short name", "agent 127.0.4.250\nquery nosuch_0\n", ["", ""],
     "sorry, quick lookup failed on variable nosuch\n"
     "converter error: unknown variable\n"
     "variable nosuch_0 unrecognized\n", 0),
    ("query blanks become underscores", "agent 127.0.4.250\nquery no such  name\n", ["", ""],
     "sorry, quick lookup failed on variable no\n"
     "converter error: unknown variable\n"
     "variable no_such__name unrecognized\n", 0),
    ("query misspelt full name", "agent 127.0.4.250\nquery _mgmt_mib_system_sysDesc_0\n",
     ["", ""],
     "converter error: unknown variable\nvariable _mgmt_mib_system_sysDesc_0 unrecognized\n",
     0),
    ("next glues the prefix", "agent 127.0.4.250\nnext -sysDescr\n", ["", ""],
     "couldn't convert _iso_org_dod_internet-sysDescr\n", 0),
    ("mquery unknown short name", "agent 127.0.4.250\nmquery nosuch\n", ["", ""],
     "sorry, quick lookup failed on variable nosuch\ncouldn't convert nosuch\n", 0),
]


USAGE = "usage agentshell [agent]\n"


def help_text(out):
    return out.startswith(USAGE) and all(
        w in out for w in ("agent", "-h, --help", "-V, --version", "Ctrl-C"))


# The shell's own arguments: (name, arguments, standard input, standard output (a text,
# or a test of it), standard error, status [, command that runs the shell]). With an
# agent the session starts as after an agent command, before the first prompt.
ARGUMENT_CASES = [
    ("-h", ["-h"], "", help_text, "", 0),
    ("--help", ["--help"], "display\n", help_text, "", 0),
    ("-V", ["-V"], "", "agentshell 3.1b\n", "", 0),
    ("--version", ["--version"], "", "agentshell 3.1b\n", "", 0),
    ("unknown option", ["-x"], "", "", "unknown option -x\n" + USAGE, 1),
    ("-v is no option of the shell", ["-v"], "", "", "unknown option -v\n" + USAGE, 1),
    ("two arguments", ["10.1.2.3", "x"], "", "", "too many arguments\n" + USAGE, 1),
    ("-h with more", ["-h", "x"], "", "", "too many arguments\n" + USAGE, 1),
    ("dotted agent", ["10.1.2.3"], "d\n", screen([display(agent="10.1.2.3")]), "", 0),
    ("agent by name", ["localhost"], "d\n", screen([display(agent="127.0.0.1")]), "", 0),
    ("agent that is no address", ["1.2.3.400"], "d\n", screen([display()]),
     "couldn't convert 1.2.3.400\n", 0),
    ("unknown host", ["nosuchhost"], "d\n", screen([display()]),
     "couldn't get address for nosuchhost\n", 0, OFFLINE),
    ("agent then a query", ["127.0.4.250"], "query nosuch_0\n", screen([""]),
     "sorry, quick lookup failed on variable nosuch\n"
     "converter error: unknown variable\n"
     "variable nosuch_0 unrecognized\n", 0),
    ("agent command still works", ["10.1.2.3"], "agent 10.9.9.9\nd\n",
     screen(["", display(agent="10.9.9.9")]), "", 0),
]


def quiet_help(out):
    return help_text(out) and "-q" in out


# -q: each case's standard input, standard output, standard error and status.
QUIET_CASES = [
    ("-q lists -q", ["-h"], "", quiet_help, "", 0),
    ("-q no banner, no prompt", ["-q"], "display\nhelp\n", display() + HELP, "", 0),
    ("-q before the agent", ["-q", "10.1.2.3"], "d\n", display(agent="10.1.2.3"), "", 0),
    ("-q after the agent", ["10.1.2.3", "-q"], "d\n", display(agent="10.1.2.3"), "", 0),
    ("-q agent that is no address", ["-q", "1.2.3.400"], "d\n", display(),
     "couldn't convert 1.2.3.400\n", 1),
    ("-q with two agents", ["-q", "10.1.2.3", "x"], "", "", "too many arguments\n" + USAGE, 1),
    ("-q a failure before quit counts", ["-q"], "xyz\nquit\nd\n", "", UNKNOWN, 1),
    ("-q refused set value", ["-q"], "agent 127.0.4.250\nset sysContact_0 i 12a\n", "",
     "variable sysContact_0: value 12a is not an integer from -2147483646 to 2147483646\n", 1),
    ("set without agent", [], "set sysContact_0 i 1\n", screen([""]), NO_GW, 0),
    ("set refused without -q", [], "agent 127.0.4.250\nset sysContact_0 x 1\n",
     screen(["", ""]),
     "variable sysContact_0: value 1 is not hex octets (an odd number of digits)\n", 0),
]


def main():
    binary = sys.argv[1]
    check = Checker()
    for name, args, stdin, stdout, stderr, status in QUIET_CASES:
        out, err, rc = run(binary, stdin, args=args)
        if callable(stdout):
            check.true(name + " (stdout)", stdout(out), repr(out))
        else:
            check.equal(name + " (stdout)", out, stdout)
        check.equal(name + " (stderr)", err, stderr)
        check.equal(name + " (status)", rc, status)
    # Every case again with -q: the same output without banner and prompts, and status 1
    # exactly where a command failed (here every message on standard error tells of one).
    for name, stdin, outputs, stderr, status, *prefix in CASES:
        out, err, rc = run(binary, stdin, prefix=prefix[0] if prefix else (), args=["-q"])
        check.equal(name + " -q (stdout)", out, "".join(outputs))
        check.equal(name + " -q (stderr)", err, stderr)
        check.equal(name + " -q (status)", rc, 1 if stderr else 0)
    for name, args, stdin, stdout, stderr, status, *prefix in ARGUMENT_CASES:
        out, err, rc = run(binary, stdin, prefix=prefix[0] if prefix else (), args=args)
        if callable(stdout):
            check.true(name + " (stdout)", stdout(out), repr(out))
        else:
            check.equal(name + " (stdout)", out, stdout)
        check.equal(name + " (stderr)", err, stderr)
        check.equal(name + " (status)", rc, status)
    for name, stdin, outputs, stderr, status, *prefix in CASES:
        out, err, rc = run(binary, stdin, prefix=prefix[0] if prefix else ())
        check.equal(name + " (stdout)", out, screen(outputs))
        check.equal(name + " (stderr)", err, stderr)
        check.equal(name + " (status)", rc, status)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
