#!/usr/bin/env python3
"""agentshell against Debian's snmpd of the test fixture, compared with the snmp tools.

    snmpd_cases.py AGENTSHELL CASE [AGENT_ADDRESS]

The shell's printed names are turned back into numbers with the shipped snmp.var, and
the tools' values are formatted the way the shell prints them. TimeTicks and Counter
values move between the two walks and are compared by form only."""

import re
import subprocess
import sys

from shellrun import PROMPT, REPO, Checker, run

INTERNET = [1, 3, 6, 1]


def load_tree(path):
    """{(parent path tuple): {name lowercased: number}} from the definitions file;
    the first line that names a node fixes its name."""
    children = {}
    numbered = set()
    with open(path) as f:
        for line in f:
            words = line.split()
            path_so_far = ()
            for name, number in zip(words[0::2], words[1::2]):
                number = int(number)
                node = path_so_far + (number,)
                if node not in numbered:
                    numbered.add(node)
                    children.setdefault(path_so_far, {})[name.lower()] = number
                path_so_far = node
    return children


def numeric_name(printed, tree):
    """The printed name (below the internet node) as a tuple of sub-identifiers."""
    path = tuple(INTERNET)
    parts = printed[1:].split("_") if printed.startswith("_") else [printed]
    for i, part in enumerate(parts):
        number = tree.get(path, {}).get(part.lower())
        if number is None:
            tail = "_".join(parts[i:])
            return path + tuple(int(x) for x in tail.split("."))
        path += (number,)
    return path


def shell_value(kind, text):
    """The shell's rendering of a value the tools printed as 'kind: text'."""
    if kind == "INTEGER":
        n = int(re.search(r"-?\d+", text).group())
        return "0x%x   %d" % (n & 0xFFFFFFFF, n)
    if kind in ("Counter32", "Gauge32", "Timeticks", "Counter64"):
        n = int(re.search(r"\d+", text).group())
        return "0x%x   %d" % (n, n)
    if kind in ("Hex-STRING", "STRING"):
        data = bytes(int(b, 16) for b in text.split()) if kind == "Hex-STRING" else \
            text.strip('"').encode("latin-1")
        if all(0x20 <= b <= 0x7E for b in data):
            return data.decode("latin-1")
        return "".join("%x " % b for b in data)
    if kind == "OID":
        return "".join("%d " % int(x) for x in text.strip(".").split(".") if x)
    if kind == "IpAddress":
        return text
    if kind == "NULL":
        return "NULL"
    exceptions = {"No Such Object available on this agent at this OID": "noSuchObject",
                  "No Such Instance currently exists at this OID": "noSuchInstance",
                  "No more variables left in this MIB View (It is past the end of the MIB "
                  "tree)": "endOfMibView"}
    if kind is None and text in exceptions:
        return exceptions[text]
    return kind + ": " + text


def tool_variables(tool, address, oid, version="1", community="public", options=()):
    """(name tuple, kind, shell-formatted value) for each variable the tool printed.
    -Ox shows every octet string in hexadecimal, -Oe gives enumerations as numbers."""
    out = subprocess.run([tool, "-v" + version, "-On", "-Oe", "-Ox", "-c", community] +
                         list(options) + [address, oid],
                         capture_output=True, text=True, encoding="latin-1", timeout=60).stdout
    variables = []
    for line in out.splitlines():
        m = re.match(r"^\.([\d.]+) = (?:([\w-]+): ?)?(.*)$", line)
        if m and m.group(2) is None and m.group(3).startswith(("No Such", "No more")):
            variables.append([tuple(int(x) for x in m.group(1).split(".")), None, m.group(3)])
        elif m:
            kind = m.group(2) or ("STRING" if m.group(3) == '""' else "NULL")
            variables.append([tuple(int(x) for x in m.group(1).split(".")), kind, m.group(3)])
        elif variables:   # a long hexadecimal string continues on the next line
            variables[-1][2] += " " + line.strip()
    return [(name, kind, shell_value(kind, text)) for name, kind, text in variables]


def shell_variables(binary, address, command, tree, check, setup=()):
    """The variables one command printed, after the agent and the setup commands."""
    out, err, rc = run(binary, "".join(c + "\n" for c in
                                       ["agent " + address] + list(setup) + [command]))
    check.equal("stderr of " + command, err, "")
    check.equal("status", rc, 0)
    screens = out.split(PROMPT)
    check.equal("prompts", len(screens), 4 + len(setup))
    at = 2 + len(setup)
    lines = screens[at].splitlines() if len(screens) > at else []
    result = []
    for line in lines:
        name, _, value = line.partition("\t")
        result.append((numeric_name(name, tree), value))
    return result


LOOSE = ("Counter32", "Timeticks", "Counter64")


def compare(check, what, mine, theirs):
    check.true(what + ": some variables", len(theirs) > 0)
    check.equal(what + ": names", [n for n, _ in mine], [n for n, _, _ in theirs])
    for (name, value), (_, kind, want) in zip(mine, theirs):
        label = "%s .%s" % (what, ".".join(map(str, name)))
        if kind in LOOSE:
            check.true(label, re.fullmatch(r"0x([0-9a-f]+)   (\d+)", value) is not None and
                       int(value.split()[0], 16) == int(value.split()[1]), repr(value))
        else:
            check.equal(label, value, want)


def walk_case(binary, address, tree, check, shell_class, oid):
    mine = shell_variables(binary, address, "mquery " + shell_class, tree, check)
    theirs = tool_variables("snmpwalk", address, oid)
    compare(check, shell_class, mine, theirs)


V2C = ("version 2c",)
# ifHCInOctets.1 (the loopback interface): a Counter64 that version 1 cannot carry.
HC_IN_OCTETS_LO = ("_mgmt_mib_31.1.1.1.6.1", "1.3.6.1.2.1.31.1.1.1.6.1")


def v2c_query_next(binary, address, tree, check):
    """query and next in version 2c, the exceptions and a Counter64, against the tools."""
    for command, tool, oid, community in [
            ("query sysDescr_0", "snmpget", "1.3.6.1.2.1.1.1.0", "public"),
            ("query _mgmt_mib_system_sysName_0", "snmpget", "1.3.6.1.2.1.1.5.0", "public"),
            ("query " + HC_IN_OCTETS_LO[0], "snmpget", HC_IN_OCTETS_LO[1], "public"),
            ("query _mgmt_mib_system_sysDescr_1", "snmpget", "1.3.6.1.2.1.1.1.1", "public"),
            ("query _mgmt_mib_system_99.0", "snmpget", "1.3.6.1.2.1.1.99.0", "public"),
            ("next _mgmt_mib_system_sysContact", "snmpgetnext", "1.3.6.1.2.1.1.4", "public"),
            ("next _mgmt_mib_31.1.1.1.6", "snmpgetnext", "1.3.6.1.2.1.31.1.1.1.6", "public"),
            # The last variable of the system-only view of this community.
            ("next _mgmt_mib_system_9.1.4.99", "snmpgetnext", "1.3.6.1.2.1.1.9.1.4.99",
             "v2system")]:
        setup = V2C + ("community " + community,)
        mine = shell_variables(binary, address, command, tree, check, setup)
        theirs = tool_variables(tool, address, oid, "2c", community)
        compare(check, command, mine, theirs)
    words = {"query _mgmt_mib_system_sysDescr_1": "noSuchInstance",
             "query _mgmt_mib_system_99.0": "noSuchObject",
             "next _mgmt_mib_system_9.1.4.99": "endOfMibView"}
    for command, word in words.items():
        mine = shell_variables(binary, address, command, tree, check,
                               V2C + ("community v2system",))
        check.equal(command, [v for _, v in mine], [word])
    mine = shell_variables(binary, address, "query " + HC_IN_OCTETS_LO[0], tree, check, V2C)
    check.true("Counter64 form", len(mine) == 1 and
               re.fullmatch(r"0x([0-9a-f]+)   (\d+)", mine[0][1]) is not None, repr(mine))


def v2c_whole_tree(binary, address, tree, check):
    """The whole mib subtree with GetBulk (max-repetitions 10 on both sides), equal to
    snmpbulkwalk's; version 1 leaves out the Counter64 values that version 2c shows."""
    mine = shell_variables(binary, address, "mquery _mgmt_mib", tree, check, V2C)
    theirs = tool_variables("snmpbulkwalk", address, "1.3.6.1.2.1", "2c", "public", ["-Cr10"])
    check.true("a large tree", len(theirs) > 1000, len(theirs))
    check.equal("names", [n for n, _ in mine], [n for n, _, _ in theirs])
    values = {n: (k, v) for n, k, v in theirs}
    # Values that live between the two walks: counters, clocks, and the agent's gauges;
    # hrSystemDate is the agent's clock as a string.
    moving = LOOSE + ("Gauge32", "INTEGER")
    clock = (1, 3, 6, 1, 2, 1, 25, 1, 2, 0)
    for name, value in mine:
        kind, want = values.get(name, (None, None))
        if kind not in moving and kind is not None and name != clock:
            check.equal(".".join(map(str, name)), value, want)
    v1 = shell_variables(binary, address, "mquery _mgmt_mib", tree, check)
    counter64 = [n for n, k, _ in theirs if k == "Counter64"]
    check.true("Counter64 values in version 2c", len(counter64) > 0)
    check.equal("none in version 1", set(counter64) & set(n for n, _ in v1), set())


# Users of the test snmpd (tests/e2e/snmpd.conf): the shell's commands and the tools'
# options for the same user.
V3_USERS = {
    "v3none": (["user v3none"], ["-l", "noAuthNoPriv"]),
    "v3md5": (["user v3md5", "key auth MD5 md5-auth-pass"],
              ["-l", "authNoPriv", "-a", "MD5", "-A", "md5-auth-pass"]),
    "v3sha512": (["user v3sha512", "key auth SHA-512 sha512-auth-pass"],
                 ["-l", "authNoPriv", "-a", "SHA-512", "-A", "sha512-auth-pass"]),
    "v3shaaes": (["user v3shaaes", "key auth SHA shaaes-auth-pass", "key priv AES shaaes-priv-pass"],
                 ["-l", "authPriv", "-a", "SHA", "-A", "shaaes-auth-pass", "-x", "AES", "-X",
                  "shaaes-priv-pass"]),
    "v3sha256aes256": (["user v3sha256aes256", "key auth SHA-256 sha256aes256-auth",
                        "key priv AES-256 sha256aes256-priv"],
                       ["-l", "authPriv", "-a", "SHA-256", "-A", "sha256aes256-auth", "-x",
                        "AES-256", "-X", "sha256aes256-priv"]),
    "v3shades": (["user v3shades", "key auth SHA shades-auth-pass", "key priv DES shades-priv-pass"],
                 ["-l", "authPriv", "-a", "SHA", "-A", "shades-auth-pass", "-x", "DES", "-X",
                  "shades-priv-pass"]),
}


def v3_case(binary, address, tree, check, user, command, tool, oid):
    commands, options = V3_USERS[user]
    mine = shell_variables(binary, address, command, tree, check, ["version 3"] + commands)
    theirs = tool_variables(tool, address, oid, version="3", options=["-u", user] + options)
    compare(check, user + ": " + command, mine, theirs)


def v3_failures(binary, address, check):
    """Each failure in its own words on standard error, and nothing printed."""
    name = "_mgmt_mib_system_sysName_0"
    cases = [
        (["user nobody"], "authentication error: the agent does not know this user\n"),
        (["user v3md5", "key auth MD5 not-the-passphrase"],
         "authentication error: wrong digest (is the authentication passphrase right?)\n"),
        (["user v3none", "key auth SHA some-auth-pass"],
         "authentication error: security level not supported for this user\n"),
        (["user v3shaaes", "key auth SHA shaaes-auth-pass", "level authNoPriv"],
         "response error, err stat= 16\n"),
    ]
    for setup, message in cases:
        stdin = "".join(line + "\n" for line in
                        ["agent " + address, "version 3"] + setup + ["query " + name])
        out, err, rc = run(binary, stdin)
        check.equal("stderr of %s" % setup, err, message)
        check.true("no value for %s" % setup, name not in out, out)


def main():
    binary, name = sys.argv[1], sys.argv[2]
    address = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.2"
    tree = load_tree(REPO + "/snmp.var")
    check = Checker()
    if name == "system_group":
        walk_case(binary, address, tree, check, "_mgmt_mib_system", "1.3.6.1.2.1.1")
    elif name == "if_table":
        walk_case(binary, address, tree, check, "_mgmt_mib_interfaces_ifTable",
                  "1.3.6.1.2.1.2.2")
    elif name == "query_next":
        for command, tool, oid in [
                ("query sysDescr_0", "snmpget", "1.3.6.1.2.1.1.1.0"),
                ("query _mgmt_mib_system_sysName_0", "snmpget", "1.3.6.1.2.1.1.5.0"),
                ("next _mgmt_mib_system_sysContact", "snmpgetnext", "1.3.6.1.2.1.1.4"),
                ("next _mgmt_mib_interfaces_ifNumber", "snmpgetnext", "1.3.6.1.2.1.2.1")]:
            mine = shell_variables(binary, address, command, tree, check)
            compare(check, command, mine, tool_variables(tool, address, oid))
    elif name == "v2c_query_next":
        v2c_query_next(binary, address, tree, check)
    elif name == "v2c_walks":
        for shell_class, oid in [("_mgmt_mib_system", "1.3.6.1.2.1.1"),
                                 ("_mgmt_mib_interfaces_ifTable", "1.3.6.1.2.1.2.2")]:
            mine = shell_variables(binary, address, "mquery " + shell_class, tree, check, V2C)
            compare(check, shell_class, mine, tool_variables("snmpbulkwalk", address, oid, "2c"))
    elif name == "v2c_whole_tree":
        v2c_whole_tree(binary, address, tree, check)
    elif name == "v3_walk":
        for user in ("v3none", "v3md5", "v3shaaes", "v3sha256aes256"):
            v3_case(binary, address, tree, check, user, "mquery _mgmt_mib_system", "snmpwalk",
                    "1.3.6.1.2.1.1")
    elif name == "v3_query_next":
        for user in ("v3sha512", "v3shades"):
            v3_case(binary, address, tree, check, user, "query _mgmt_mib_system_sysName_0",
                    "snmpget", "1.3.6.1.2.1.1.5.0")
            v3_case(binary, address, tree, check, user, "next _mgmt_mib_system_sysContact",
                    "snmpgetnext", "1.3.6.1.2.1.1.4")
    elif name == "v3_failures":
        v3_failures(binary, address, check)
    else:
        print("unknown case", name)
        return 2
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
