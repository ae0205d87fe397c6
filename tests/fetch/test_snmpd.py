#!/usr/bin/env python3
"""agentfetch against Debian's snmpd on 127.0.0.2 (the test fixture), checked with snmpget."""

import re
import subprocess
import unittest

from fetchtest import int_text, main, oid_text, run_fetch, unsigned_text

AGENT = "127.0.0.2"
CONTACT = "e2e-contact <tests@agenttools.invalid>"
LOCATION = "e2e-location rack 7, loopback lab"

# (argument, numeric name, whether the value moves between two reads)
VARIABLES = [
    ("_mgmt_mib_system_sysDescr_0", "1.3.6.1.2.1.1.1.0", False),
    ("_mgmt_mib_system_sysObjectID_0", "1.3.6.1.2.1.1.2.0", False),
    ("_mgmt_mib_system_sysUpTime_0", "1.3.6.1.2.1.1.3.0", True),
    ("_mgmt_mib_system_sysContact_0", "1.3.6.1.2.1.1.4.0", False),
    ("_mgmt_mib_system_sysName_0", "1.3.6.1.2.1.1.5.0", False),
    ("_mgmt_mib_system_sysLocation_0", "1.3.6.1.2.1.1.6.0", False),
    ("_mgmt_mib_interfaces_ifNumber_0", "1.3.6.1.2.1.2.1.0", False),
    ("_mgmt_mib_interfaces_ifTable_ifEntry_ifIndex_1", "1.3.6.1.2.1.2.2.1.1.1", False),
    ("_mgmt_mib_interfaces_ifTable_ifEntry_ifInOctets_1", "1.3.6.1.2.1.2.2.1.10.1", True),
    ("_mgmt_mib_ip_ipAddrTable_ipAddrEntry_ipAdEntAddr_127.0.0.1",
     "1.3.6.1.2.1.4.20.1.1.127.0.0.1", False),
    ("_mgmt_mib_snmp_snmpInPkts_0", "1.3.6.1.2.1.11.1.0", True),
]


def unquote(text):
    return re.sub(r'\\(.)', r'\1', text[1:-1]) if text.startswith('"') else text


def snmpget(oids, version="1"):
    """Values as agentfetch formats them, and the raw number of moving ones."""
    return snmpget_values(["-v" + version, "-c", "public"], oids)


def snmpget_values(security, oids):
    """snmpget's answer with these security options, formatted as agentfetch prints it."""
    out = subprocess.run(["snmpget"] + security + ["-On", "-Oe", "-t", "2", "-r", "1", AGENT] +
                         list(oids), capture_output=True, text=True, check=True).stdout
    values = {}
    for line in out.splitlines():
        name, _, rest = line.partition(" = ")
        kind, _, value = rest.partition(": ")
        values[name.lstrip(".")] = formatted(kind, value)
    return values


def formatted(kind, value):
    if kind == "STRING":
        return unquote(value), None
    if kind == "Hex-STRING":
        return "".join("%x " % int(b, 16) for b in value.split()), None
    if kind == "OID":
        return oid_text(int(a) for a in value.strip(".").split(".")), None
    if kind == "INTEGER":
        return int_text(int(value)), int(value)
    if kind == "IpAddress":
        return value, None
    if kind == "Timeticks":  # "(ticks) h:mm:ss.cc"
        kind, value = "Gauge32", value.split(")")[0].lstrip("(")
    if kind in ("Counter32", "Gauge32", "Counter64"):
        return unsigned_text(int(value)), int(value)
    raise AssertionError("unexpected type %s" % kind)


def moving_number(text):
    match = re.fullmatch(r"0x([0-9a-f]+)   (\d+)", text)
    if not match or int(match.group(1), 16) != int(match.group(2)):
        raise AssertionError("not a Counter/TimeTicks text: %r" % text)
    return int(match.group(2))


# ifHCInOctets.1, the loopback interface's 64-bit input octet counter: only in version 2c.
HC_IN_OCTETS_LO = ("_mgmt_mib_ifMIB_ifMIBObjects_ifXTable_ifXEntry_ifHCInOctets_1",
                   "1.3.6.1.2.1.31.1.1.1.6.1", True)


def check_lines(case, r, variables, before, after):
    """agentfetch's run r printed each variable as snmpget read it; a moving value lies
    between snmpget's reads before and after. Returns the lines."""
    case.assertEqual((r.rc, r.err), (0, ""), r)
    lines = r.out.splitlines()
    case.assertEqual(len(lines), len(variables), r)
    for line, (name, oid, moves) in zip(lines, variables):
        shown, _, value = line.partition("\t")
        case.assertEqual(shown, name)
        if moves:
            case.assertLessEqual(before[oid][1], moving_number(value), line)
            case.assertLessEqual(moving_number(value), after[oid][1], line)
        else:
            case.assertEqual(value, before[oid][0], line)
    return lines


class SnmpdTests(unittest.TestCase):
    def check(self, variables, version="1"):
        oids = [oid for _, oid, _ in variables]
        before = snmpget(oids, version)
        r = run_fetch(["-v", version, AGENT] + [name for name, _, _ in variables])
        after = snmpget(oids, version)
        return check_lines(self, r, variables, before, after)

    def test_configured_texts(self):
        lines = self.check(VARIABLES[3:6:2])
        self.assertEqual(lines, ["_mgmt_mib_system_sysContact_0\t" + CONTACT,
                                 "_mgmt_mib_system_sysLocation_0\t" + LOCATION])

    def test_each_variable_alone(self):
        for variable in VARIABLES:
            with self.subTest(variable=variable[0]):
                self.check([variable])

    def test_all_in_one_request(self):
        self.check(VARIABLES)

    def test_version_2c_equals_snmpget(self):
        self.check(VARIABLES + [HC_IN_OCTETS_LO], "2c")

    def test_counter64_only_in_version_2c(self):
        r = run_fetch([AGENT, HC_IN_OCTETS_LO[0]])
        self.assertEqual((r.rc, r.err), (2, "error in variable. error status= 2\n"), r)
        r = run_fetch(["-v2c", AGENT, HC_IN_OCTETS_LO[0]])
        self.assertEqual((r.rc, r.err), (0, ""), r)
        self.assertTrue(moving_number(r.out.partition("\t")[2].rstrip("\n")) >= 0, r)

    def test_exceptions_are_values(self):
        r = run_fetch(["-v2c", AGENT, "_mgmt_mib_system_sysDescr_7", "_mgmt_mib_system_99.0",
                       "_mgmt_mib_system_sysName_0"])
        self.assertEqual((r.rc, r.err), (0, ""), r)
        self.assertEqual(r.out, "_mgmt_mib_system_sysDescr_7\tnoSuchInstance\n"
                                "_mgmt_mib_system_99.0\tnoSuchObject\n"
                                "_mgmt_mib_system_sysName_0\te2e-agent\n")

    def test_unknown_instance_gives_error_status(self):
        r = run_fetch([AGENT, "_mgmt_mib_system_sysDescr_7"])
        self.assertEqual((r.rc, r.err), (2, "error in variable. error status= 2\n"), r)
        self.assertEqual(r.out, "_mgmt_mib_system_sysDescr_7\tNULL\n")

    def test_command_lines(self):
        # (arguments, exit status, standard output, standard error) against snmpd.
        name = "_mgmt_mib_system_sysName_0"
        sys_name = snmpget(["1.3.6.1.2.1.1.5.0"])["1.3.6.1.2.1.1.5.0"][0]
        got = name + "\t" + sys_name + "\n"
        missing = "_mgmt_mib_system_sysName_1"
        refused = "converter error: unknown variable\nvariable _mgmt_bogus ignored\n"
        cases = [
            ([AGENT, name], 0, got, ""),
            (["-t", "5", "-r", "1", "-c", "public", AGENT, name], 0, got, ""),
            (["-r1", "-cpublic", "public", "-t5", AGENT, name], 0, got, ""),
            # Each name form; the reply's names come back in the full form.
            ([AGENT, "1.3.6.1.2.1.1.5.0"], 0, got, ""),
            ([AGENT, ".1.3.6.1.2.1.1.5.0", "sysName.0", "sysName_0"], 0, got * 3, ""),
            ([AGENT, missing], 2, missing + "\tNULL\n", "error in variable. error status= 2\n"),
            ([AGENT, "_mgmt_bogus", name], 1, got, refused),
            ([AGENT, "_mgmt_bogus", missing], 1, missing + "\tNULL\n",
             refused + "error in variable. error status= 2\n"),
            ([AGENT, "_mgmt_bogus"], 1, "", refused),
            (["-c", "wrong", "-t", "1", "-r", "1", AGENT, name], 1, "",
             "communications error: receive timeout\n"),
            (["127.0.0.258", name], 1, "", "couldn't convert 127.0.0.258\n"),
        ]
        for args, rc, out, err in cases:
            with self.subTest(args=args):
                r = run_fetch(args)
                self.assertEqual((r.rc, r.out, r.err), (rc, out, err), r)

    def test_wrong_community_gets_no_answer(self):
        r = run_fetch(["-c", "wrong", AGENT, "_mgmt_mib_system_sysDescr_0"],
                      interrupt_when=lambda: True)
        self.assertEqual((r.rc, r.err, r.out), (1, "Interrupted. Clean up and exit.\n", ""), r)


if __name__ == "__main__":
    main()
