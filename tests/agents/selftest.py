#!/usr/bin/env python3
"""Checks of the scripted agent's encoders and decoder, and one exchange over loopback."""

import os
import socket
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import snmpagent as s  # noqa: E402

SYSDESCR = (1, 3, 6, 1, 2, 1, 1, 1, 0)
GET_40 = bytes.fromhex("302602010004067075626c6963a019020101020100020100"
                       "300e300c06082b060102010101000500")


class CodecTests(unittest.TestCase):
    def test_get_request_octets(self):
        self.assertEqual(s.message("public", s.GET_REQUEST, 1, 0, 0,
                                   [(SYSDESCR, s.NULL, None)]), GET_40)

    def test_primitives(self):
        rows = [(s.integer(0), "020100"), (s.integer(-1), "0201ff"),
                (s.integer(128), "02020080"), (s.integer(-129), "0202ff7f"),
                (s.counter(4294967295), "410500ffffffff"), (s.timeticks(0), "430100"),
                (s.oid("1.3.6.1"), "06032b0601"), (s.oid((1, 3, 6, 1, 4, 1, 311)),
                                                   "06072b060104018237"),
                (s.ipaddr("10.0.0.1"), "40040a000001"), (s.null(), "0500"),
                (s.octets(b"x" * 200)[:3], "0481c8")]
        for encoded, hexa in rows:
            self.assertEqual(encoded.hex(), hexa)

    def test_decode_round_trip(self):
        binds = [(SYSDESCR, s.OCTET_STRING, b"abc"), ((1, 3, 6, 1), s.INTEGER, -5),
                 ((1, 3), s.OBJECT_ID, (1, 3, 6, 1, 70000)), ((1, 3), s.IPADDRESS, b"\1\2\3\4"),
                 ((1, 3), s.GAUGE, 7), ((1, 3), s.NULL, None)]
        req = s.decode(s.message(b"c", s.GET_RESPONSE, -7, 2, 1, binds))
        self.assertEqual((req["community"], req["tag"], req["req_id"], req["error_status"],
                          req["error_index"], req["varbinds"]),
                         (b"c", s.GET_RESPONSE, -7, 2, 1, binds))
        trap = s.decode(s.trap(varbinds=binds[:1]))
        self.assertEqual((trap["tag"], trap["req_id"], trap["varbinds"]),
                         (s.TRAP, None, binds[:1]))

    def test_decode_refuses_truncation(self):
        for cut in (1, 5, 20, len(GET_40) - 1):
            with self.assertRaises(ValueError):
                s.decode(GET_40[:cut])

    def test_mib_response(self):
        mib = {SYSDESCR: (s.OCTET_STRING, b"d"), (1, 3, 6, 1, 2, 1, 1, 3, 0): (s.TIMETICKS, 9)}
        nxt = s.decode(s.mib_response(s.decode(s.message("p", s.GET_NEXT_REQUEST, 3, 0, 0,
                                                         [(SYSDESCR, s.NULL, None)])), mib))
        self.assertEqual(nxt["varbinds"], [((1, 3, 6, 1, 2, 1, 1, 3, 0), s.TIMETICKS, 9)])
        miss = s.decode(s.mib_response(s.decode(s.message("p", s.GET_REQUEST, 3, 0, 0,
                                                          [((1, 3), s.NULL, None)])), mib))
        self.assertEqual((miss["error_status"], miss["error_index"]), (s.NO_SUCH_NAME, 1))


class AgentTests(unittest.TestCase):
    def test_exchange(self):
        folder = tempfile.mkdtemp()
        scenario = os.path.join(folder, "scenario.py")
        with open(scenario, "w") as f:
            f.write("from snmpagent import *\n"
                    "def handle(request, ctx):\n"
                    "    if not request['decoded']:\n"
                    "        return [b'undecodable']\n"
                    "    return [response(request, [(request['varbinds'][0][0], "
                    "OCTET_STRING, b'hi')]), (b'late', 0.2)]\n")
        proc = s.spawn("127.0.3.254", scenario, lifetime=10, port=161)
        self.addCleanup(proc.wait)
        self.addCleanup(proc.kill)
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.settimeout(5)
        sock.sendto(GET_40, ("127.0.3.254", 161))
        reply = s.decode(sock.recvfrom(2000)[0])
        self.assertEqual((reply["req_id"], reply["varbinds"]),
                         (1, [(SYSDESCR, s.OCTET_STRING, b"hi")]))
        self.assertEqual(sock.recvfrom(2000)[0], b"late")
        sock.sendto(b"\x30\x05", ("127.0.3.254", 161))
        self.assertEqual(sock.recvfrom(2000)[0], b"undecodable")
        sock.close()
        os.unlink(scenario)
        os.rmdir(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
