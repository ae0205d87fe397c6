#!/usr/bin/env python3
"""Scripted SNMP agent for tests, version 1 and 2c (Python 3, standard library only).

Run it as a program:

    python3 tests/agents/snmpagent.py --address 127.0.3.1 --scenario path/to/scenario.py \
        [--port 161] [--lifetime 30] [--ready-file F] [--log F] [--transport udp]

It binds UDP (address, port), then creates the ready file (or prints "ready" on standard
output when no ready file is given), and answers datagrams as the scenario says. It always
ends by itself after --lifetime seconds (default 30), whatever the scenario does.

--transport udp6 binds an IPv6 datagram socket instead (address "::1", say); tcp and tcp6
listen for connections and read each one as RFC 3430 frames SNMP over TCP: one BER
message after another, each handed to the scenario whole as one "datagram" (bytes that
do not begin a message close the connection). What the scenario returns is written on
the connection the request came on, each action with its own send, so that actions make
segments of their own.

Scenario files
--------------
A scenario is a small Python file that defines

    def handle(request, ctx):
        return [actions...]

and is called once for every datagram received. Import the helpers below with
`from snmpagent import *` (the agent's folder is put on sys.path, and the running agent
is the module `snmpagent`, so helpers and constants are the same objects).

`request` is a dict:
    decoded       True when the datagram parsed as an SNMP message, else False
    raw           the datagram (bytes)                          -- always present
    peer          (host, port) of the sender                    -- always present
    version       message version (int)
    community     community octets (bytes)
    tag           PDU tag (int: GET_REQUEST, GET_NEXT_REQUEST, GET_RESPONSE, SET_REQUEST, TRAP,
                  and in version 2c GET_BULK_REQUEST, INFORM_REQUEST, SNMPV2_TRAP, REPORT)
    req_id, error_status, error_index   (ints; for a Trap all three are None; in a
                  GetBulkRequest the last two are non-repeaters and max-repetitions)
    varbinds      list of (oid tuple, value tag, value); values are decoded as: INTEGER,
                  COUNTER, GAUGE, TIMETICKS, COUNTER64 -> int; OCTET_STRING, OPAQUE -> bytes;
                  NULL -> None; OBJECT_ID -> tuple of ints; IPADDRESS -> bytes (4 octets);
                  any other tag -> the raw content bytes
When decoded is False only raw and peer (and 'error', a text) are meaningful.

`ctx` is one dict kept across calls (count requests in it, remember ids, ...). It holds
'address', 'port' and 'transport' of the agent from the start, and over tcp
'connections', the number of connections accepted so far.

`handle` returns a list (or None for "nothing"). Each action is one of
    data                              bytes sent at once to the peer
    (data, delay_seconds)             sent after the delay (the agent keeps serving meanwhile)
    (data, delay_seconds, from_addr)  sent from another loopback address: a second socket
                                      bound to (from_addr, port), or to an ephemeral port of
                                      from_addr when that is taken
    ("exit",)                         end the agent now
    ("close",) or ("close", delay)    over tcp: close the request's connection (after the
                                      actions queued before it)
    ("last", data) or ("last", data, delay)
                                      over tcp: data and the end of the connection in one
                                      segment, so that the peer sees the close with the data

Helpers
-------
Encoders (all return bytes of one complete TLV element):
    integer(v, tag=INTEGER)      two's complement, minimal length
    unsigned(v, tag=COUNTER)     unsigned 32-bit style content (leading 0 octet when needed)
    counter(v), gauge(v), timeticks(v), counter64(v)
    exception(tag)               NO_SUCH_OBJECT, NO_SUCH_INSTANCE or END_OF_MIB_VIEW
    octets(data, tag=OCTET_STRING)   data may be str (UTF-8) or bytes
    oid(name)                    name: tuple/list of ints or "1.3.6.1..." text
    null()
    ipaddr(addr)                 "a.b.c.d" or 4 bytes
    seq(*elements)               SEQUENCE of the encoded elements
    tagged(tag, *elements)       any constructed tag (PDUs)
    tlv(tag, content)            raw tag-length-content; length(n) the BER length octets
    encode_value(tag, value)     value in the decoded form above, by tag
Messages:
    varbind(name, tag, value)    one binding; varbinds passed to message() may be
                                 (name, tag, value) triples or (name, encoded_value_bytes)
    message(community, pdu_tag, req_id, error_status, error_index, varbinds, version=0)
    response(request, varbinds, error_status=0, error_index=0, req_id=None, community=None,
             version=None)
                                 a GetResponse to the request: same id, community and
                                 version unless given
    trap(community=b"public", enterprise=(1,3,6,1,4,1,8072), agent_addr="127.0.0.1",
         generic=6, specific=1, time_stamp=0, varbinds=(), version=0)
    mib_response(request, mib)   answer a Get/GetNext from a dict {oid tuple: (tag, value)}
                                 like a plain agent: in version 1 noSuchName (status 2) with
                                 the index of the first failing binding; in version 2c the
                                 exceptions, and GetBulk (non-repeaters, max-repetitions)
    decode(raw)                  the request dict of a datagram (raises ValueError)
Constants: INTEGER OCTET_STRING NULL OBJECT_ID SEQUENCE IPADDRESS COUNTER GAUGE TIMETICKS
    OPAQUE COUNTER64 NO_SUCH_OBJECT NO_SUCH_INSTANCE END_OF_MIB_VIEW GET_REQUEST
    GET_NEXT_REQUEST GET_RESPONSE SET_REQUEST TRAP GET_BULK_REQUEST INFORM_REQUEST
    SNMPV2_TRAP REPORT, the versions V1 (0) and V2C (1), and the error statuses NO_ERROR
    TOO_BIG NO_SUCH_NAME BAD_VALUE READ_ONLY GEN_ERR.

Example scenario, answering every request with one string:

    from snmpagent import *
    def handle(request, ctx):
        if not request["decoded"]:
            return []
        return [response(request, [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"hello")])]

Log (--log F): one JSON object per line: {"event": "recv", ...} for every datagram (with
"raw" in hex and the decoded fields) and {"event": "send", "to", "from", "raw"} for every
datagram sent; over tcp also {"event": "accept"|"closed", "peer"} for each connection.
Tests read it to check what a manager sent.

For Python test code, spawn(address, scenario, lifetime=30, log=None, port=161,
transport="udp") starts an agent process, waits until it is ready and returns the
subprocess.Popen object.
"""

import argparse
import heapq
import importlib.util
import json
import os
import select
import socket
import subprocess
import sys
import tempfile
import time
import traceback

INTEGER = 0x02
OCTET_STRING = 0x04
NULL = 0x05
OBJECT_ID = 0x06
SEQUENCE = 0x30
IPADDRESS = 0x40
COUNTER = 0x41
GAUGE = 0x42
TIMETICKS = 0x43
OPAQUE = 0x44
COUNTER64 = 0x46
NO_SUCH_OBJECT = 0x80
NO_SUCH_INSTANCE = 0x81
END_OF_MIB_VIEW = 0x82
EXCEPTIONS = (NO_SUCH_OBJECT, NO_SUCH_INSTANCE, END_OF_MIB_VIEW)
GET_REQUEST = 0xA0
GET_NEXT_REQUEST = 0xA1
GET_RESPONSE = 0xA2
SET_REQUEST = 0xA3
TRAP = 0xA4
GET_BULK_REQUEST = 0xA5
INFORM_REQUEST = 0xA6
SNMPV2_TRAP = 0xA7
REPORT = 0xA8
V1 = 0
V2C = 1

NO_ERROR = 0
TOO_BIG = 1
NO_SUCH_NAME = 2
BAD_VALUE = 3
READ_ONLY = 4
GEN_ERR = 5

__all__ = [
    "INTEGER", "OCTET_STRING", "NULL", "OBJECT_ID", "SEQUENCE", "IPADDRESS", "COUNTER",
    "GAUGE", "TIMETICKS", "OPAQUE", "GET_REQUEST", "GET_NEXT_REQUEST", "GET_RESPONSE",
    "SET_REQUEST", "TRAP", "COUNTER64", "NO_SUCH_OBJECT", "NO_SUCH_INSTANCE", "END_OF_MIB_VIEW",
    "GET_BULK_REQUEST", "INFORM_REQUEST", "SNMPV2_TRAP", "REPORT", "V1", "V2C", "counter64",
    "exception", "NO_ERROR", "TOO_BIG", "NO_SUCH_NAME", "BAD_VALUE", "READ_ONLY",
    "GEN_ERR", "length", "tlv", "integer", "unsigned", "counter", "gauge", "timeticks",
    "octets", "oid", "null", "ipaddr", "seq", "tagged", "encode_value", "varbind",
    "message", "response", "trap", "mib_response", "decode", "parse_oid",
]

# ---------------------------------------------------------------- encoders


def length(n):
    """BER length octets: short form below 128, else long form."""
    if n < 0x80:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, content):
    return bytes([tag]) + length(len(content)) + bytes(content)


def integer(v, tag=INTEGER):
    size = 1
    while not -(1 << (8 * size - 1)) <= v < (1 << (8 * size - 1)):
        size += 1
    return tlv(tag, v.to_bytes(size, "big", signed=True))


def unsigned(v, tag=COUNTER):
    size = max(1, (v.bit_length() + 8) // 8)  # room for a clear sign bit
    return tlv(tag, v.to_bytes(size, "big"))


def counter(v):
    return unsigned(v, COUNTER)


def gauge(v):
    return unsigned(v, GAUGE)


def timeticks(v):
    return unsigned(v, TIMETICKS)


def counter64(v):
    return unsigned(v, COUNTER64)


def exception(tag):
    return tlv(tag, b"")


def octets(data, tag=OCTET_STRING):
    if isinstance(data, str):
        data = data.encode()
    return tlv(tag, data)


def parse_oid(name):
    if isinstance(name, str):
        return tuple(int(p) for p in name.strip(".").split(".") if p != "")
    return tuple(name)


def _subid(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def oid(name):
    arcs = parse_oid(name)
    if len(arcs) == 0:
        return tlv(OBJECT_ID, b"")
    if len(arcs) == 1:
        return tlv(OBJECT_ID, _subid(arcs[0] * 40))
    body = _subid(arcs[0] * 40 + arcs[1]) + b"".join(_subid(a) for a in arcs[2:])
    return tlv(OBJECT_ID, body)


def null():
    return b"\x05\x00"


def ipaddr(addr):
    if isinstance(addr, str):
        addr = socket.inet_aton(addr)
    return tlv(IPADDRESS, bytes(addr))


def seq(*elements):
    return tlv(SEQUENCE, b"".join(elements))


def tagged(tag, *elements):
    return tlv(tag, b"".join(elements))


def encode_value(tag, value):
    if tag == INTEGER:
        return integer(value)
    if tag in (COUNTER, GAUGE, TIMETICKS, COUNTER64):
        return unsigned(value, tag)
    if tag in (OCTET_STRING, OPAQUE):
        return octets(value, tag)
    if tag == NULL:
        return null()
    if tag == OBJECT_ID:
        return oid(value)
    if tag == IPADDRESS:
        return ipaddr(value)
    return tlv(tag, bytes(value or b""))


def varbind(name, tag, value):
    return seq(oid(name), encode_value(tag, value))


def _varbind_any(vb):
    if len(vb) == 2:
        return seq(oid(vb[0]), bytes(vb[1]))
    return varbind(*vb)


def message(community, pdu_tag, req_id, error_status, error_index, varbinds, version=0):
    if isinstance(community, str):
        community = community.encode()
    pdu = tagged(pdu_tag, integer(req_id), integer(error_status), integer(error_index),
                 seq(*[_varbind_any(vb) for vb in varbinds]))
    return seq(integer(version), octets(community), pdu)


def response(request, varbinds, error_status=0, error_index=0, req_id=None, community=None,
             version=None):
    return message(request["community"] if community is None else community, GET_RESPONSE,
                   request["req_id"] if req_id is None else req_id, error_status,
                   error_index, varbinds,
                   request.get("version", V1) if version is None else version)


def trap(community=b"public", enterprise=(1, 3, 6, 1, 4, 1, 8072), agent_addr="127.0.0.1",
         generic=6, specific=1, time_stamp=0, varbinds=(), version=0):
    if isinstance(community, str):
        community = community.encode()
    pdu = tagged(TRAP, oid(enterprise), ipaddr(agent_addr), integer(generic),
                 integer(specific), timeticks(time_stamp),
                 seq(*[_varbind_any(vb) for vb in varbinds]))
    return seq(integer(version), octets(community), pdu)


def _v2_mib_response(request, mib):
    names = sorted(mib)

    def after(name):
        found = next((n for n in names if n > tuple(name)), None)
        return (found,) + tuple(mib[found]) if found else (tuple(name), END_OF_MIB_VIEW, None)

    binds = request["varbinds"]
    if request["tag"] == GET_BULK_REQUEST:
        fixed = max(0, min(request["error_status"], len(binds)))
        out = [after(b[0]) for b in binds[:fixed]]
        repeaters = [b[0] for b in binds[fixed:]]
        for _ in range(max(0, request["error_index"])):
            step = [after(name) for name in repeaters]
            out += step
            repeaters = [b[0] for b in step]
            if all(b[1] == END_OF_MIB_VIEW for b in step):
                break
        return response(request, out)
    if request["tag"] == GET_NEXT_REQUEST:
        return response(request, [after(b[0]) for b in binds])
    return response(request, [(tuple(b[0]),) + tuple(mib[tuple(b[0])]) if tuple(b[0]) in mib
                              else (tuple(b[0]), NO_SUCH_OBJECT, None) for b in binds])


def mib_response(request, mib):
    """GetResponse for a Get or GetNext (and GetBulk in version 2c) over mib
    {oid tuple: (tag, value)}."""
    if request.get("version") == V2C:
        return _v2_mib_response(request, mib)
    names = sorted(mib)
    out = []
    for index, (name, _tag, _value) in enumerate(request["varbinds"], start=1):
        if request["tag"] == GET_NEXT_REQUEST:
            found = next((n for n in names if n > tuple(name)), None)
        else:
            found = tuple(name) if tuple(name) in mib else None
        if found is None:
            return response(request, request["varbinds"], NO_SUCH_NAME, index)
        out.append((found,) + tuple(mib[found]))
    return response(request, out)

# ---------------------------------------------------------------- decoder


def _read_tlv(data, pos, end):
    """Returns (tag, content_start, content_end); checks every length against end."""
    if pos >= end:
        raise ValueError("truncated before tag")
    tag = data[pos]
    pos += 1
    if pos >= end:
        raise ValueError("truncated before length")
    first = data[pos]
    pos += 1
    if first < 0x80:
        n = first
    else:
        count = first & 0x7F
        if count == 0 or count > 4 or pos + count > end:
            raise ValueError("bad length")
        n = int.from_bytes(data[pos:pos + count], "big")
        pos += count
    if pos + n > end:
        raise ValueError("length beyond data")
    return tag, pos, pos + n


def _expect(data, pos, end, tag):
    t, start, stop = _read_tlv(data, pos, end)
    if t != tag:
        raise ValueError("tag 0x%02x where 0x%02x expected" % (t, tag))
    return start, stop


def _int(content, signed=True):
    if not content:
        raise ValueError("empty integer")
    return int.from_bytes(content, "big", signed=signed)


def _oid_value(content):
    arcs, v = [], 0
    for b in content:
        v = (v << 7) | (b & 0x7F)
        if not b & 0x80:
            arcs.append(v)
            v = 0
    if not arcs:
        return ()
    first = arcs[0]
    head = (min(first // 40, 2), first - 40 * min(first // 40, 2))
    return head + tuple(arcs[1:])


def _value(tag, content):
    if tag == INTEGER:
        return _int(content)
    if tag in (COUNTER, GAUGE, TIMETICKS, COUNTER64):
        return _int(content, signed=False)
    if tag == NULL:
        return None
    if tag == OBJECT_ID:
        return _oid_value(content)
    return bytes(content)


def _varbinds(data, pos, end):
    out = []
    while pos < end:
        start, stop = _expect(data, pos, end, SEQUENCE)
        nstart, nstop = _expect(data, start, stop, OBJECT_ID)
        vtag, vstart, vstop = _read_tlv(data, nstop, stop)
        out.append((_oid_value(data[nstart:nstop]), vtag, _value(vtag, data[vstart:vstop])))
        pos = stop
    return out


def decode(raw):
    data = bytes(raw)
    start, stop = _expect(data, 0, len(data), SEQUENCE)
    vs, ve = _expect(data, start, stop, INTEGER)
    cs, ce = _expect(data, ve, stop, OCTET_STRING)
    tag, ps, pe = _read_tlv(data, ce, stop)
    req = {"decoded": True, "version": _int(data[vs:ve]), "community": data[cs:ce],
           "tag": tag, "req_id": None, "error_status": None, "error_index": None}
    if tag == TRAP:
        _, pos = _expect(data, ps, pe, OBJECT_ID)
        _, pos = _expect(data, pos, pe, IPADDRESS)
        for t in (INTEGER, INTEGER, TIMETICKS):
            _, pos = _expect(data, pos, pe, t)
    elif GET_REQUEST <= tag <= SET_REQUEST or GET_BULK_REQUEST <= tag <= REPORT:
        fields = []
        pos = ps
        for _ in range(3):
            s, pos = _expect(data, pos, pe, INTEGER)
            fields.append(_int(data[s:pos]))
        req["req_id"], req["error_status"], req["error_index"] = fields
    else:
        raise ValueError("unknown PDU tag 0x%02x" % tag)
    ls, le = _expect(data, pos, pe, SEQUENCE)
    req["varbinds"] = _varbinds(data, ls, le)
    return req

# ---------------------------------------------------------------- agent


def _load_scenario(path):
    here = os.path.dirname(os.path.abspath(__file__))
    if here not in sys.path:
        sys.path.insert(0, here)
    sys.modules.setdefault("snmpagent", sys.modules[__name__])
    spec = importlib.util.spec_from_file_location("scenario", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _jsonable(v):
    if isinstance(v, bytes):
        return v.hex()
    if isinstance(v, (tuple, list)):
        return [_jsonable(x) for x in v]
    if isinstance(v, dict):
        return {k: _jsonable(x) for k, x in v.items()}
    return v


def _log(logfile, record):
    if logfile:
        logfile.write(json.dumps(_jsonable(record)) + "\n")
        logfile.flush()


# --transport: (address family, socket type).
TRANSPORTS = {
    "udp": (socket.AF_INET, socket.SOCK_DGRAM),
    "tcp": (socket.AF_INET, socket.SOCK_STREAM),
    "udp6": (socket.AF_INET6, socket.SOCK_DGRAM),
    "tcp6": (socket.AF_INET6, socket.SOCK_STREAM),
}


def frame_length(data):
    """The length of the BER message data begins with: None while its header or body is
    incomplete, -1 when data does not begin a message (not a SEQUENCE, an indefinite or
    oversized length)."""
    if len(data) < 2:
        return None
    if data[0] != SEQUENCE:
        return -1
    first = data[1]
    if first < 0x80:
        total = 2 + first
    else:
        count = first & 0x7F
        if count == 0 or count > 4:
            return -1
        if len(data) < 2 + count:
            return None
        total = 2 + count + int.from_bytes(data[2:2 + count], "big")
    return total if len(data) >= total else None


def _close_connection(state, conn):
    if conn not in state["conns"]:
        return
    del state["conns"][conn]
    _log(state["log"], {"event": "closed", "peer": state["peers"].pop(conn, None)})
    conn.close()


def _send_stream(state, data, conn):
    if conn not in state["conns"]:
        return  # closed meanwhile
    if data is None:
        _close_connection(state, conn)
        return
    last = isinstance(data, tuple)
    if last:
        # Held back by the cork, the data leaves with the FIN that shutdown adds to it.
        data = data[1]
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_CORK, 1)
    try:
        conn.sendall(bytes(data))
        if last:
            conn.shutdown(socket.SHUT_WR)
    except OSError as exc:
        _log(state["log"], {"event": "send-failed", "to": state["peers"].get(conn),
                            "error": str(exc)})
        return
    _log(state["log"], {"event": "send", "to": state["peers"].get(conn),
                        "from": conn.getsockname(), "raw": bytes(data)})
    if last:
        _close_connection(state, conn)


def _send(state, data, peer, from_addr):
    if state["stream"]:
        _send_stream(state, data, peer)
        return
    sock = state["sock"]
    if from_addr:
        sock = state["others"].get(from_addr)
        if sock is None:
            sock = socket.socket(state["sock"].family, socket.SOCK_DGRAM)
            try:
                sock.bind((from_addr, state["port"]))
            except OSError:
                sock.bind((from_addr, 0))
            state["others"][from_addr] = sock
    try:
        sock.sendto(bytes(data), peer)
    except OSError as exc:
        _log(state["log"], {"event": "send-failed", "to": peer, "error": str(exc)})
        return
    _log(state["log"], {"event": "send", "to": peer, "from": sock.getsockname(),
                        "raw": bytes(data)})


def _schedule(state, actions, peer):
    for action in actions or []:
        if isinstance(action, (bytes, bytearray)):
            action = (action,)
        if action[0] == "exit":
            state["deadline"] = 0
            continue
        data = None if action[0] == "close" else action[0]
        if action[0] == "last":
            data, action = ("last", action[1]), action[1:]
        delay = action[1] if len(action) > 1 else 0
        from_addr = action[2] if len(action) > 2 else None
        state["seq"] += 1
        heapq.heappush(state["queue"], (time.monotonic() + delay, state["seq"], data, peer,
                                        from_addr))


def _receive(state, scenario, ctx):
    raw, peer = state["sock"].recvfrom(65535)
    _dispatch(state, scenario, ctx, raw, peer, peer)


def _accept(state, ctx):
    conn, peer = state["sock"].accept()
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    state["conns"][conn] = bytearray()
    state["peers"][conn] = peer
    ctx["connections"] = ctx.get("connections", 0) + 1
    _log(state["log"], {"event": "accept", "peer": peer})


def _receive_stream(state, scenario, ctx, conn):
    try:
        got = conn.recv(65536)
    except OSError:
        got = b""
    if not got:
        _close_connection(state, conn)
        return
    held = state["conns"][conn]
    held += got
    while conn in state["conns"]:
        n = frame_length(held)
        if n is None:
            return
        if n < 0:
            _close_connection(state, conn)
            return
        raw = bytes(held[:n])
        del held[:n]
        _dispatch(state, scenario, ctx, raw, state["peers"][conn], conn)


def _dispatch(state, scenario, ctx, raw, peer, target):
    """Hands one message to the scenario; its answers go to target (the sender's address,
    or the connection it came on)."""
    try:
        request = decode(raw)
    except (ValueError, IndexError) as exc:
        request = {"decoded": False, "error": str(exc)}
    request["raw"] = raw
    request["peer"] = peer
    _log(state["log"], dict(request, event="recv"))
    try:
        actions = scenario.handle(request, ctx)
    except Exception:  # a broken scenario is reported and the agent keeps serving
        traceback.print_exc()
        actions = []
    _schedule(state, actions, target)


def _flush_due(state):
    now = time.monotonic()
    while state["queue"] and state["queue"][0][0] <= now:
        _, _, data, peer, from_addr = heapq.heappop(state["queue"])
        _send(state, data, peer, from_addr)


def serve(address, port, scenario, lifetime, ready_file, log, transport="udp"):
    family, kind = TRANSPORTS[transport]
    stream = kind == socket.SOCK_STREAM
    sock = socket.socket(family, kind)
    if stream:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((address, port))
    if stream:
        sock.listen(8)
    state = {"sock": sock, "port": port, "others": {}, "queue": [], "seq": 0, "log": log,
             "deadline": time.monotonic() + lifetime, "stream": stream, "conns": {},
             "peers": {}}
    ctx = {"address": address, "port": port, "transport": transport}
    if ready_file:
        with open(ready_file + ".tmp", "w") as f:
            f.write("ready\n")
        os.replace(ready_file + ".tmp", ready_file)
    else:
        print("ready", flush=True)
    while True:
        now = time.monotonic()
        if now >= state["deadline"]:
            break
        wait = state["deadline"] - now
        if state["queue"]:
            wait = max(0.0, min(wait, state["queue"][0][0] - now))
        readable, _, _ = select.select([sock] + list(state["conns"]), [], [], wait)
        for ready in readable:
            if not stream:
                _receive(state, scenario, ctx)
            elif ready is sock:
                _accept(state, ctx)
            elif ready in state["conns"]:
                _receive_stream(state, scenario, ctx, ready)
        _flush_due(state)
    for s in [sock] + list(state["others"].values()) + list(state["conns"]):
        s.close()


def spawn(address, scenario, lifetime=30, log=None, port=161, timeout=10, transport="udp"):
    """Starts an agent process and returns its Popen once it is bound."""
    folder = tempfile.mkdtemp(prefix="snmpagent.")
    ready = os.path.join(folder, "ready")
    cmd = [sys.executable, os.path.abspath(__file__), "--address", address, "--port",
           str(port), "--scenario", scenario, "--lifetime", str(lifetime),
           "--ready-file", ready]
    if log:
        cmd += ["--log", log]
    if transport != "udp":
        cmd += ["--transport", transport]
    proc = subprocess.Popen(cmd)
    limit = time.monotonic() + timeout
    while not os.path.exists(ready):
        if proc.poll() is not None or time.monotonic() > limit:
            proc.kill()
            proc.wait()
            raise RuntimeError("scripted agent on %s did not start" % address)
        time.sleep(0.02)
    os.unlink(ready)
    os.rmdir(folder)
    return proc


def main():
    parser = argparse.ArgumentParser(description="scripted SNMP agent for tests (v1, v2c)")
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=161)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--lifetime", type=float, default=30)
    parser.add_argument("--ready-file")
    parser.add_argument("--log")
    parser.add_argument("--transport", choices=sorted(TRANSPORTS), default="udp")
    args = parser.parse_args()
    scenario = _load_scenario(args.scenario)
    log = open(args.log, "a") if args.log else None
    try:
        serve(args.address, args.port, scenario, args.lifetime, args.ready_file, log,
              args.transport)
    finally:
        if log:
            log.close()


if __name__ == "__main__":
    main()
