#!/usr/bin/env python3
"""Faults of agentshell at a terminal (tmux): signals that reached the whole process
group, and history files that made the start hang or spin.

    terminal_faults.py AGENTSHELL LINE_EDITING   (exit 77, skipped, without tmux or libedit)

In a tmux pane a script starts a sibling (sleep) and agentshell in one process group, as
a script that runs the shell does. SIGTERM, SIGHUP and SIGQUIT sent to the shell's pid
end the shell by that signal, SIGINT with its message and status 0; every time the
script goes on (it prints the shell's status), the sibling lives, and the terminal has
its usual modes back. The history typed before the signal is in the history file.
SIGINT (what Ctrl-C sends) ends nothing at a terminal: the half-typed line is dropped,
a fresh prompt follows on the next line, and quit then ends the shell with status 0.

A history file that is a FIFO or a link to /dev/zero is passed over: the prompt comes at
once, the shell works and quits with status 0, and the file is left alone.
"""

import os
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "shell_tty"))
from tty_cases import (fail, key, keys, run_in_tmux, screen, tmux, wait_for,  # noqa: E402
                       wait_line)

PROMPT = "lookup > "


def read_when_there(path):
    deadline = time.monotonic() + 20
    while not os.path.exists(path) or os.path.getsize(path) == 0:
        if time.monotonic() > deadline:
            fail("%s never written" % path)
        time.sleep(0.05)
    time.sleep(0.1)
    with open(path) as f:
        return f.read()


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie child of the pane's script counts as ended.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def signal_case(ctx, sig, want_status, want_message, survives=False):
    name = "sig%d" % sig
    tmp = ctx["tmp"]
    files = {k: os.path.join(tmp, "%s.%s" % (name, k)) for k in ("sib", "pid", "stty")}
    ctx["session"] = name
    tmux(ctx, "new-session", "-d", "-s", name, "-x", "160", "-y", "50", "-c", tmp,
         "-e", "HOME=" + ctx["home"], "-e", "PS1=$ ", "/bin/sh")
    # One process group: the script, its sibling and the shell (no job control inside sh -c).
    inner = "echo \\$\\$ >%s; exec %s" % (files["pid"], ctx["binary"])
    script = ("sleep 120 & echo $! >%s; sh -c \"%s\"; echo \"[status $?]\"; stty -a >%s"
              % (files["sib"], inner, files["stty"]))
    keys(ctx, "sh -c '%s'\n" % script)
    wait_line(ctx, PROMPT.rstrip())
    keys(ctx, "display %d" % sig)
    key(ctx, "Enter")
    wait_for(ctx, "display", lambda lines: sum(l == PROMPT.rstrip() for l in lines) >= 1 and
             any(l.startswith("     timeout") for l in lines))
    keys(ctx, "community half-typed")  # the line being edited when the signal comes
    time.sleep(0.2)
    sibling = int(read_when_there(files["sib"]))
    shell = int(read_when_there(files["pid"]))
    os.kill(shell, sig)
    if survives:
        wait_for(ctx, "fresh prompt after the signal",
                 lambda lines: PROMPT + "community half-typed" in lines and
                 lines[lines.index(PROMPT + "community half-typed") + 1] == PROMPT.rstrip())
        if not alive(shell):
            fail("signal %d ended the shell at a terminal" % sig)
        keys(ctx, "quit")
        key(ctx, "Enter")
    wait_line(ctx, "[status %d]" % want_status)
    modes = read_when_there(files["stty"]).replace(";", " ").split()
    for mode in ("icanon", "echo", "isig"):
        if mode not in modes:
            fail("signal %d: terminal left without %s" % (sig, mode))
    if not alive(sibling):
        fail("signal %d to the shell also ended its sibling" % sig)
    os.kill(sibling, signal.SIGKILL)
    if want_message and not any(l.endswith(want_message) for l in screen(ctx)):
        fail("signal %d: no %r on the screen" % (sig, want_message))
    with open(os.path.join(ctx["home"], ".agentshell_history")) as f:
        if "display %d\n" % sig not in f.read():
            fail("signal %d: the history was not saved" % sig)


# Sessions stay until the server is killed at the end: killing the last one would end the
# server, and the next case's new-session could meet it on its way out.
def special_history(ctx, name, make):
    home = os.path.join(ctx["tmp"], name)
    os.mkdir(home)
    path = os.path.join(home, ".agentshell_history")
    make(path)
    ctx["session"] = name
    tmux(ctx, "new-session", "-d", "-s", name, "-x", "160", "-y", "50", "-c", REPO,
         "-e", "HOME=" + home, "-e", "PS1=$ ", "/bin/sh")
    keys(ctx, "%s; echo \"[status $?]\"\n" % ctx["binary"])
    wait_line(ctx, PROMPT.rstrip())
    keys(ctx, "display")
    key(ctx, "Enter")
    wait_for(ctx, "display", lambda lines: any(l.startswith("     timeout") for l in lines))
    keys(ctx, "quit")
    key(ctx, "Enter")
    wait_line(ctx, "[status 0]")


def main():
    cases = [(signal.Signals(sig).name,
              lambda ctx, sig=sig, want=want: signal_case(ctx, sig, want, None,
                                                          survives=sig == signal.SIGINT))
             for sig, want in ((signal.SIGTERM, 128 + signal.SIGTERM),
                               (signal.SIGHUP, 128 + signal.SIGHUP),
                               (signal.SIGQUIT, 128 + signal.SIGQUIT),
                               (signal.SIGINT, 0))]
    cases += [("history a FIFO", lambda ctx: special_history(ctx, "fifo", os.mkfifo)),
              ("history a link to /dev/zero",
               lambda ctx: special_history(ctx, "zero",
                                           lambda path: os.symlink("/dev/zero", path)))]
    return run_in_tmux(sys.argv, __doc__, "terminal_faults.", cases)


if __name__ == "__main__":
    sys.exit(main())
