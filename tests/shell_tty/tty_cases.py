#!/usr/bin/env python3
"""agentshell at a real terminal: tmux runs a shell in a pane, the keys are typed with
send-keys and the screen is read with capture-pane. Covers Tab completion of command
words, short names and full names, the history file across two runs (recall with the Up
arrow, saving at quit), an over-long line, the terminal modes left behind, a home folder
that cannot hold the history, and Ctrl-C: at the prompt it drops the typed line, during
a query or a walk (against a scripted agent on 127.0.6.1 that stops answering) it stops
the command, keeps what the walk printed and the settings, and the next command works;
-q at a terminal: no banner, no prompt, no line editor.

Usage: tty_cases.py AGENTSHELL LINE_EDITING   (exit 77, skipped, without tmux or libedit)
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "agents"))
import snmpagent  # noqa: E402
sys.path.insert(0, os.path.join(REPO, "tests", "hostile"))
import memory_cases  # noqa: E402

# Answers a walk of the system group up to sysObjectID.0 and then falls silent; never
# answers a GetRequest.
AGENT = "127.0.6.1"
STALLING_AGENT = """
from snmpagent import *
MIB = {(1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"first"),
       (1, 3, 6, 1, 2, 1, 1, 2, 0): (OBJECT_ID, (1, 3, 6, 1, 4, 1))}
def handle(request, ctx):
    if not request["decoded"] or request["tag"] != GET_NEXT_REQUEST:
        return []
    if tuple(request["varbinds"][0][0]) >= (1, 3, 6, 1, 2, 1, 1, 2, 0):
        return []
    return [mib_response(request, MIB)]
"""
SKIP = 77
# A bound against waiting for ever, not a measure of speed.
WAIT_SECONDS = 20
# The tmux server is killed by a watchdog after this long, should this script be killed.
SERVER_LIFETIME = 150

PROMPT = "lookup > "
DISPLAY_LINES = ["     agent              0.0.0.0",
                 "     community id       public",
                 "     maxretries         1 times",
                 "     timeout            10 seconds"]


def fail(message):
    raise AssertionError(message)


def tmux(ctx, *args, check=True):
    for attempt in range(5):
        proc = subprocess.run(["tmux", "-S", ctx["socket"], "-f", "/dev/null"] + list(args),
                              capture_output=True, text=True, env=ctx["env"], timeout=30)
        # A server whose last session has just ended exits by itself: a client that
        # reached it on its way out is told so, and the next attempt starts a new one.
        if "server exited unexpectedly" not in proc.stderr:
            break
        time.sleep(0.1)
    if check and proc.returncode != 0:
        fail("tmux %s: %s" % (" ".join(args), proc.stderr.strip()))
    return proc.stdout


def screen(ctx):
    """The pane's lines, wrapped lines joined, trailing blanks dropped."""
    text = tmux(ctx, "capture-pane", "-p", "-J", "-t", ctx["session"])
    return [line.rstrip() for line in text.split("\n")]


def wait_for(ctx, what, test):
    """Polls the screen until test(lines) holds; fails with the screen after the bound."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        lines = screen(ctx)
        if test(lines):
            return lines
        if time.monotonic() > deadline:
            fail("%s: not seen; screen:\n%s" % (what, "\n".join(lines).rstrip()))
        time.sleep(0.05)


def wait_line(ctx, text):
    return wait_for(ctx, repr(text), lambda lines: text in lines)


def keys(ctx, text):
    tmux(ctx, "send-keys", "-t", ctx["session"], "-l", text)


def key(ctx, *names):
    tmux(ctx, "send-keys", "-t", ctx["session"], *names)


def start_shell(ctx, name, env_prefix):
    """A new session whose pane runs sh; sh runs agentshell in the repository root, then
    reports its exit status and saves the terminal modes it left."""
    ctx["session"] = name
    ctx["stty"] = os.path.join(ctx["tmp"], name + ".stty")
    tmux(ctx, "new-session", "-d", "-s", name, "-x", "160", "-y", "50", "-c", REPO,
         "-e", "HOME=" + ctx["home"], "-e", "PS1=$ ", "/bin/sh")
    keys(ctx, "%s %s; echo \"[status $?]\"; stty -a >%s\n"
         % (env_prefix, ctx["binary"], ctx["stty"]))
    wait_line(ctx, PROMPT.rstrip())


def wait_end(ctx):
    """The shell has ended with status 0 and left the terminal in its usual modes."""
    wait_for(ctx, "exit status", lambda lines: any(l.startswith("[status") for l in lines))
    wait_line(ctx, "[status 0]")
    deadline = time.monotonic() + WAIT_SECONDS
    while not os.path.exists(ctx["stty"]) or os.path.getsize(ctx["stty"]) == 0:
        if time.monotonic() > deadline:
            fail("stty -a after the shell wrote nothing")
        time.sleep(0.05)
    time.sleep(0.1)
    with open(ctx["stty"]) as f:
        modes = f.read().replace(";", " ").split()
    for mode in ("icanon", "echo", "isig"):
        if mode not in modes:
            fail("terminal left without %s: %s" % (mode, " ".join(modes)))


def history(ctx):
    path = os.path.join(ctx["home"], ".agentshell_history")
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def expect(what, got, want):
    if got != want:
        fail("%s:\n  got  %r\n  want %r" % (what, got, want))


def first_run(ctx):
    start_shell(ctx, "first", "")
    keys(ctx, "query sysUp")
    key(ctx, "Tab")
    wait_line(ctx, PROMPT + "query sysUpTime")
    key(ctx, "Enter")
    wait_line(ctx, "no gateway to query")
    keys(ctx, "mquery _mgmt_mib_sys")
    key(ctx, "Tab")
    wait_line(ctx, PROMPT + "mquery _mgmt_mib_system")
    key(ctx, "Enter")
    keys(ctx, "disp")
    key(ctx, "Tab")
    wait_line(ctx, PROMPT + "display")
    key(ctx, "Enter")
    wait_for(ctx, "display output", lambda lines: DISPLAY_LINES[-1] in lines)
    # The same limit and message as for piped input; such a line is not kept.
    keys(ctx, "display " + "x" * 300)
    key(ctx, "Enter")
    wait_line(ctx, "line too long (more than 254 characters), ignored")
    # A key line carries a passphrase: it is run, but no history keeps it, and neither the
    # shell nor the line editor keeps a copy of it (one typed without edits).
    keys(ctx, "key auth SHA tty-secret-Qz81xv-77")
    key(ctx, "Enter")
    keys(ctx, "display ")  # as the line before the key line: not kept twice
    key(ctx, "Enter")
    wait_for(ctx, "display after key", lambda lines: lines.count(DISPLAY_LINES[-1]) == 2)
    check_passphrase_gone(ctx, b"tty-secret-Qz81xv-77")
    keys(ctx, "quit")
    key(ctx, "Enter")
    wait_end(ctx)
    expect("history after the first run", history(ctx),
           "query sysUpTime\nmquery _mgmt_mib_system\ndisplay \nquit\n")


def shell_pid(ctx):
    """The agentshell that the pane's sh runs."""
    pane = tmux(ctx, "display-message", "-p", "-t", ctx["session"], "#{pane_pid}").strip()
    with open("/proc/%s/task/%s/children" % (pane, pane)) as f:
        children = f.read().split()
    if len(children) != 1:
        fail("the pane's shell runs %r" % children)
    return int(children[0])


def check_passphrase_gone(ctx, secret):
    """No copy of secret, in bytes or in the editor's wide characters, in the shell's
    memory (not checked where that memory cannot be read)."""
    wide = b"".join(bytes([c]) + b"\0\0\0" for c in secret)
    found = memory_cases.places(shell_pid(ctx), [secret, secret[:10], secret[-10:],
                                                 wide[:40], wide[-40:]])
    if found:
        fail("the passphrase is still in %r" % found)


def second_run(ctx):
    start_shell(ctx, "second", "")
    key(ctx, "Up")
    wait_line(ctx, PROMPT + "quit")
    key(ctx, "Up")
    wait_line(ctx, PROMPT + "display")
    key(ctx, "Enter")
    wait_for(ctx, "recalled display", lambda lines: DISPLAY_LINES[-1] in lines)
    keys(ctx, "quit")
    key(ctx, "Enter")
    wait_end(ctx)
    # The editor drops the trailing blank of a recalled line.
    expect("history after the second run", history(ctx), HISTORY)


HISTORY = "query sysUpTime\nmquery _mgmt_mib_system\ndisplay \nquit\ndisplay\nquit\n"


def prompt_below(lines, text):
    """True when the line text is on the screen with an empty prompt right below it."""
    return text in lines and lines.index(text) + 1 < len(lines) and \
        lines[len(lines) - 1 - lines[::-1].index(text) + 1] == PROMPT.rstrip()


def agent_requests(log):
    if not os.path.exists(log):
        return 0
    with open(log) as f:
        return sum('"recv"' in line for line in f)


def wait_requests(log, count):
    deadline = time.monotonic() + WAIT_SECONDS
    while agent_requests(log) < count:
        if time.monotonic() > deadline:
            fail("the agent got fewer than %d requests" % count)
        time.sleep(0.05)


DESCR_LINE = "_mgmt_mib_system_sysDescr_0\tfirst".expandtabs()  # as the terminal shows it


def typed_without_editor(ctx):
    """Standard output to a file, so lines are typed at the terminal without the editor:
    Ctrl-C ends the shell as with piped input, its message on a line of its own."""
    out = os.path.join(ctx["tmp"], "typed.out")
    ctx["stty"] = os.path.join(ctx["tmp"], "typed.stty")
    new_sh(ctx, "typed")
    keys(ctx, "%s >%s; echo \"[status $?]\"; stty -a >%s\n" % (ctx["binary"], out, ctx["stty"]))
    deadline = time.monotonic() + WAIT_SECONDS
    while PROMPT not in (open(out).read() if os.path.exists(out) else ""):
        if time.monotonic() > deadline:
            fail("no prompt in %s" % out)
        time.sleep(0.05)
    keys(ctx, "community abc")
    wait_for(ctx, "typed text", lambda lines: any(l.endswith("community abc") for l in lines))
    key(ctx, "C-c")
    lines = wait_for(ctx, "message", lambda lines: "[status 0]" in lines)
    end = lines.index("[status 0]")
    expect("message below the typed text", lines[end - 1], "Interrupted. Clean up and exit.")
    if not lines[end - 2].startswith("community abc"):
        fail("typed text not right above the message: %r" % lines[end - 2])
    wait_end(ctx)


def interrupts(ctx):
    """Ctrl-C at the prompt and during commands; the shell goes on with its settings."""
    scenario = os.path.join(ctx["tmp"], "stalling.py")
    with open(scenario, "w") as f:
        f.write(STALLING_AGENT)
    log = os.path.join(ctx["tmp"], "agent.log")
    agent = snmpagent.spawn(AGENT, scenario, lifetime=120, log=log)
    try:
        start_shell(ctx, "interrupts", "")
        # At the prompt: the typed text is dropped, a fresh prompt follows below it.
        keys(ctx, "community abc")
        wait_line(ctx, PROMPT + "community abc")
        key(ctx, "C-c")
        wait_for(ctx, "fresh prompt", lambda lines: prompt_below(lines, PROMPT + "community abc"))
        for line in ("agent " + AGENT, "timeout 30"):
            keys(ctx, line)
            key(ctx, "Enter")
            wait_for(ctx, line, lambda lines, l=line: prompt_below(lines, PROMPT + l))
        # During a query that is never answered.
        keys(ctx, "query sysDescr_0")
        key(ctx, "Enter")
        wait_requests(log, 1)
        key(ctx, "C-c")
        wait_for(ctx, "query stopped", lambda lines: prompt_below(lines, "interrupted"))
        # During a walk: the two lines it got stay, then the stop.
        keys(ctx, "mquery system")
        key(ctx, "Enter")
        wait_requests(log, 4)
        key(ctx, "C-c")
        lines = wait_for(ctx, "walk stopped", lambda lines: prompt_below(lines, "interrupted") and
                         lines.count("interrupted") == 2)
        walk = lines.index(PROMPT + "mquery system")
        expect("walk screen", lines[walk:walk + 5],
               [PROMPT + "mquery system", DESCR_LINE,
                "_mgmt_mib_system_sysObjectID_0\t1 3 6 1 4 1".expandtabs(), "interrupted",
                PROMPT.rstrip()])
        # The settings are kept (the community typed before the first Ctrl-C never ran),
        # and the next command reaches the agent again.
        keys(ctx, "display")
        key(ctx, "Enter")
        wait_line(ctx, "     timeout            30 seconds")
        lines = screen(ctx)
        expect("display after the stops", lines[lines.index("     timeout            30 seconds") - 3:
                                                 lines.index("     timeout            30 seconds") + 1],
               ["     agent              " + AGENT, "     community id       public",
                "     maxretries         1 times", "     timeout            30 seconds"])
        keys(ctx, "next _mgmt_mib_system")
        key(ctx, "Enter")
        wait_for(ctx, "next after the stops", lambda lines: lines.count(DESCR_LINE) == 2)
        keys(ctx, "quit")
        key(ctx, "Enter")
        wait_end(ctx)
    finally:
        agent.kill()
        agent.wait()


def run_without_history(ctx, name, env_prefix, end_keys, last_line):
    """A home that cannot hold the history: the shell works and says nothing about it."""
    start_shell(ctx, name, env_prefix)
    keys(ctx, "display")
    key(ctx, "Enter")
    # Keys typed before the editor reads again would meet the terminal's own line mode.
    wait_for(ctx, "prompt after display",
             lambda lines: DISPLAY_LINES[-1] in lines and
             lines[lines.index(DISPLAY_LINES[-1]) + 1] == PROMPT.rstrip())
    key(ctx, *end_keys)
    wait_end(ctx)
    lines = screen(ctx)
    begin = lines.index("default number of recv retries is 1")
    end = lines.index("[status 0]")
    expect(name + " screen", lines[begin + 1:end + 1],
           ["", PROMPT + "display"] + DISPLAY_LINES + [last_line, "[status 0]"])


def no_home(ctx):
    missing = os.path.join(ctx["tmp"], "missing")
    run_without_history(ctx, "missing_home", "HOME=" + missing, ("quit", "Enter"),
                        PROMPT + "quit")
    if os.path.exists(missing):
        fail("a history was made for a home that does not exist")
    # HOME unset; the end of input (Ctrl-D, which the editor echoes) ends the shell.
    run_without_history(ctx, "unset_home", "env -u HOME", ("C-d",), PROMPT + "^D")
    expect("history after the runs without a home", history(ctx), HISTORY)


def new_sh(ctx, name):
    """A new session whose pane runs sh in the repository root, once sh shows its prompt:
    keys typed before would be echoed ahead of it."""
    ctx["session"] = name
    tmux(ctx, "new-session", "-d", "-s", name, "-x", "160", "-y", "50", "-c", REPO,
         "-e", "HOME=" + ctx["home"], "-e", "PS1=$ ", "/bin/sh")
    wait_for(ctx, "the prompt of sh", lambda lines: any(l.strip() for l in lines))


def quiet_at_terminal(ctx):
    """-q at a terminal: no banner, no prompt, no line editor (nothing goes to the history);
    the status tells of the unknown command."""
    new_sh(ctx, "quiet")
    keys(ctx, "%s -q; echo \"[status $?]\"\n" % ctx["binary"])
    kept = os.path.join(ctx["home"], ".agentshell_history")
    before = history(ctx) if os.path.exists(kept) else None
    keys(ctx, "display\n")
    wait_for(ctx, "display", lambda lines: DISPLAY_LINES[-1] in lines)
    keys(ctx, "xyz\n")
    wait_for(ctx, "message", lambda lines: "Unknown command. 'help' for help" in lines)
    key(ctx, "C-d")
    lines = wait_for(ctx, "exit status", lambda lines: "[status 1]" in lines)
    start = [i for i, l in enumerate(lines) if l.endswith(" -q; echo \"[status $?]\"")]
    if not start:
        fail("no command line on the screen: %r" % lines)
    expect("quiet screen", lines[start[0] + 1:lines.index("[status 1]") + 1],
           ["display"] + DISPLAY_LINES + ["xyz", "Unknown command. 'help' for help",
                                          "[status 1]"])
    if before is not None:
        expect("history after -q", history(ctx), before)


def run_in_tmux(argv, doc, scratch_prefix, cases):
    """The frame of a tmux test: argv is AGENTSHELL LINE_EDITING; each case (a name and a
    function of the context) runs in turn against one tmux server and one scratch home.
    Returns the exit status: 0, 1 after a failure, 77 when the test cannot run here."""
    if len(argv) != 3:
        print(doc)
        return 2
    binary, line_editing = os.path.abspath(argv[1]), argv[2]
    if line_editing.upper() not in ("ON", "1", "TRUE", "YES"):
        print("SKIP: agentshell built without line editing")
        return SKIP
    if not shutil.which("tmux"):
        print("SKIP: tmux is not installed")
        return SKIP
    tmp = tempfile.mkdtemp(prefix=scratch_prefix)
    home = os.path.join(tmp, "home")
    os.mkdir(home)
    env = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
    env.update(HOME=home, TERM="xterm", LC_ALL="C")
    ctx = {"tmp": tmp, "home": home, "binary": binary, "env": env,
           "socket": os.path.join(tmp, "tmux.sock"), "session": None}
    watchdog = subprocess.Popen(
        ["sh", "-c", "sleep %d; exec tmux -S '%s' kill-server" % (SERVER_LIFETIME, ctx["socket"])],
        start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    status = 0
    try:
        for name, case in cases:
            case(ctx)
            print("ok", name)
    except (AssertionError, subprocess.TimeoutExpired) as e:
        print("FAIL", e)
        status = 1
    finally:
        tmux(ctx, "kill-server", check=False)
        os.killpg(watchdog.pid, signal.SIGTERM)
        watchdog.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    return status


def main():
    cases = (first_run, second_run, no_home, interrupts, typed_without_editor, quiet_at_terminal)
    return run_in_tmux(sys.argv, __doc__, "shell_tty.", [(c.__name__, c) for c in cases])


if __name__ == "__main__":
    sys.exit(main())
