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
    if kind in ("Counter32", "Gauge32", "Timeticks"):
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
    return kind + ": " + text


def tool_variables(tool, address, oid):
    """(name tuple, kind, shell-formatted value) for each variable the tool printed.
    -Ox shows every octet string in hexadecimal, -Oe gives enumerations as numbers."""
    out = subprocess.run([tool, "-v1", "-On", "-Oe", "-Ox", "-c", "public", address, oid],
                         capture_output=True, text=True, encoding="latin-1", timeout=60).stdout
    variables = []
    for line in out.splitlines():
        m = re.match(r"^\.([\d.]+) = (?:([\w-]+): ?)?(.*)$", line)
        if m:
            kind = m.group(2) or ("STRING" if m.group(3) == '""' else "NULL")
            variables.append([tuple(int(x) for x in m.group(1).split(".")), kind, m.group(3)])
        elif variables:   # a long hexadecimal string continues on the next line
            variables[-1][2] += " " + line.strip()
    return [(name, kind, shell_value(kind, text)) for name, kind, text in variables]


def shell_variables(binary, address, command, tree, check):
    out, err, rc = run(binary, "agent %s\n%s\n" % (address, command))
    check.equal("stderr of " + command, err, "")
    check.equal("status", rc, 0)
    screens = out.split(PROMPT)
    check.equal("prompts", len(screens), 4)
    lines = screens[2].splitlines() if len(screens) > 2 else []
    result = []
    for line in lines:
        name, _, value = line.partition("\t")
        result.append((numeric_name(name, tree), value))
    return result


LOOSE = ("Counter32", "Timeticks")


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
    else:
        print("unknown case", name)
        return 2
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
