#!/usr/bin/env python3
"""agentfetch against the scripted agent: replies the transport must accept, skip or refuse."""

import unittest

from fetchtest import Agent, main, oid_text, int_text, unsigned_text, run_fetch, snmpagent

DESCR = "_mgmt_mib_system_sysDescr_0"
DESCR_OID = "(1, 3, 6, 1, 2, 1, 1, 1, 0)"


class ScriptedAgentTests(unittest.TestCase):
    def fetch(self, address, scenario, args=None, **kw):
        agent = Agent(address, scenario)
        self.addCleanup(agent.close)
        if kw.pop("interrupt", False):
            kw["interrupt_when"] = agent.got_request
        return agent, run_fetch(args or [address, DESCR], **kw)

    def test_error_status_prints_line_and_bindings(self):
        _, r = self.fetch("127.0.3.1", f"""
def handle(request, ctx):
    return [response(request, [({DESCR_OID}, OCTET_STRING, b"bad")], error_status=2,
                     error_index=1)]
""")
        self.assertEqual((r.rc, r.err, r.out),
                         (2, "error in variable. error status= 2\n", DESCR + "\tbad\n"), r)

    def test_reply_with_other_id_is_skipped(self):
        _, r = self.fetch("127.0.3.2", f"""
def handle(request, ctx):
    vb = lambda text: [({DESCR_OID}, OCTET_STRING, text)]
    return [response(request, vb(b"wrong"), req_id=request["req_id"] + 1),
            (response(request, vb(b"right")), 0.3)]
""")
        self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\tright\n"), r)

    def test_reply_from_other_address_is_dropped(self):
        _, r = self.fetch("127.0.3.3", f"""
def handle(request, ctx):
    vb = lambda text: [({DESCR_OID}, OCTET_STRING, text)]
    return [(response(request, vb(b"other")), 0, "127.0.3.103"),
            (response(request, vb(b"right")), 0.3)]
""")
        self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\tright\n"), r)

    def test_malformed_header_ends_the_wait(self):
        cases = [
            (b"\x02\x01\x00", "asn function error: unexpected asn type encountered\n"),
            (b"", "asn function error: unexpected end to input buffer\n"),
            (snmpagent.seq(snmpagent.integer(0), snmpagent.octets(b"c" * 129),
                           snmpagent.tagged(snmpagent.GET_RESPONSE)),
             "asn function error: asn structure was too long\n"),
        ]
        agent = Agent("127.0.3.5", """
CASES = %r
def handle(request, ctx):
    ctx["n"] = ctx.get("n", -1) + 1
    return [CASES[ctx["n"]]]
""" % [c[0] for c in cases])
        self.addCleanup(agent.close)
        for data, message in cases:
            with self.subTest(data=data[:12]):
                r = run_fetch(["127.0.3.5", DESCR])
                self.assertEqual((r.rc, r.err, r.out), (1, message, ""), r)

    def test_undecodable_messages_are_ignored(self):
        _, r = self.fetch("127.0.3.6", f"""
def handle(request, ctx):
    vb = [({DESCR_OID}, OCTET_STRING, b"right")]
    good = response(request, vb)
    wrong_version = message(request["community"], GET_RESPONSE, request["req_id"], 0, 0,
                            [({DESCR_OID}, OCTET_STRING, b"v2")], version=1)
    unknown_pdu = seq(integer(0), octets(b"public"),
                      tagged(0xA7, integer(request["req_id"]), integer(0), integer(0), seq()))
    broken_pdu = seq(integer(0), octets(b"public"), tagged(GET_RESPONSE, b"\\x02\\x05\\x01"))
    too_many = response(request, vb * 17)
    return [wrong_version, unknown_pdu, broken_pdu, too_many, (good, 0.3)]
""")
        self.assertEqual((r.rc, r.err, r.out), (0, "", DESCR + "\tright\n"), r)

    def test_empty_reply_prints_nothing(self):
        _, r = self.fetch("127.0.3.7", """
def handle(request, ctx):
    return [response(request, [])]
""")
        self.assertEqual((r.rc, r.err, r.out), (0, "", ""), r)

    def test_interrupt_during_wait(self):
        agent, r = self.fetch("127.0.3.8", """
def handle(request, ctx):
    return []
""", interrupt=True)
        self.assertEqual((r.rc, r.err, r.out), (1, "Interrupted. Clean up and exit.\n", ""), r)
        self.assertEqual(len(agent.requests()), 1)
        self.assertLess(r.cpu, 0.8, "the wait should not spin at full speed")

    def test_value_formats(self):
        values = [
            ("INTEGER", -1, int_text(-1)),
            ("INTEGER", 10, int_text(10)),
            ("OCTET_STRING", b"abc", "abc"),
            ("OCTET_STRING", b"a\x01\xff", "61 1 ff "),
            ("OCTET_STRING", b"", ""),
            ("OBJECT_ID", (1, 3, 6, 1), oid_text((1, 3, 6, 1))),
            ("NULL", None, "NULL"),
            ("IPADDRESS", "10.0.0.1", "10.0.0.1"),
            ("COUNTER", 4294967295, unsigned_text(4294967295)),
            ("GAUGE", 7, unsigned_text(7)),
            ("TIMETICKS", 0, unsigned_text(0)),
            ("OPAQUE", b"\x01\x02", "unprintable (opaque)"),
        ]
        binds = ", ".join("((1, 3, 6, 1, 2, 1, 1, 1, %d), %s, %r)" % (i + 1, t, v)
                          for i, (t, v, _) in enumerate(values))
        _, r = self.fetch("127.0.3.9", """
def handle(request, ctx):
    return [response(request, [%s])]
""" % binds)
        expected = "".join("_mgmt_mib_system_sysDescr_%d\t%s\n" % (i + 1, text)
                           for i, (_, _, text) in enumerate(values))
        self.assertEqual((r.rc, r.err), (0, ""), r)
        self.assertEqual(r.out, expected)

    def test_names_outside_the_internet_node_are_shown_whole(self):
        _, r = self.fetch("127.0.3.10", """
def handle(request, ctx):
    return [response(request, [((1, 3, 6), NULL, None), ((1, 3, 6, 2, 1), NULL, None),
                               ((1, 3, 6, 1), NULL, None), ((1, 3, 6, 1, 99, 1), NULL, None)])]
""")
        self.assertEqual((r.rc, r.err), (0, ""), r)
        self.assertEqual(r.out, "_iso_org_dod\tNULL\n_iso_org_dod_2.1\tNULL\n\tNULL\n"
                                "_99.1\tNULL\n")

    def test_seventeenth_variable_is_refused(self):
        names = ["_mgmt_mib_system_sysDescr_%d" % i for i in range(1, 18)]
        agent, r = self.fetch("127.0.3.11", """
def handle(request, ctx):
    return [response(request, [(n, OCTET_STRING, b"v") for n, _, _ in request["varbinds"]])]
""", args=["127.0.3.11"] + names)
        self.assertEqual(r.err, "asn function error: variable list has too many variables\n"
                                "variable %s ignored\n" % names[16], r)
        self.assertEqual(r.rc, 1)
        self.assertEqual(r.out, "".join(n + "\tv\n" for n in names[:16]))
        sent = agent.requests()[0]["varbinds"]
        self.assertEqual([b[0][-1] for b in sent], list(range(1, 17)))


if __name__ == "__main__":
    main()
