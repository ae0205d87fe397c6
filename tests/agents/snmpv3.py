"""SNMPv3 helpers for scripted agents (tests/agents/snmpagent.py scenarios).

The agent's own decoder takes community messages only: a scenario gets a v3 request
with request["decoded"] False and decodes request["raw"] with decode_v3(raw, user).
Keys, digests and AES-128 privacy follow the USM (password to key with the standard
library's hashlib and hmac; AES through the openssl command, the one tool at hand).

    user = User(b"name", "SHA", b"auth passphrase", "AES", b"priv passphrase")
    msg = decode_v3(raw, user, engine_id)   # dict: msg_id, flags, engine_id, boots, time,
                                            # user, scoped (plaintext or None), pdu fields
    report(msg, engine_id, boots, time, counter, user=None)       # a Report PDU message
    reply(msg, engine_id, boots, time, user, varbinds, ...)       # a GetResponse message
"""

import hashlib
import hmac
import subprocess

from snmpagent import (COUNTER, GET_RESPONSE, INTEGER, OCTET_STRING, SEQUENCE, _expect, _int,
                       _read_tlv, _varbind_any, _varbinds, integer, octets, seq, tagged)

REPORT = 0xA8
FLAG_AUTH, FLAG_PRIV, FLAG_REPORTABLE = 1, 2, 4

# usmStats counters, the names of the Report bindings.
USM_STATS = (1, 3, 6, 1, 6, 3, 15, 1, 1)
UNSUPPORTED_LEVEL = USM_STATS + (1, 0)
NOT_IN_TIME_WINDOW = USM_STATS + (2, 0)
UNKNOWN_USER = USM_STATS + (3, 0)
UNKNOWN_ENGINE = USM_STATS + (4, 0)
WRONG_DIGEST = USM_STATS + (5, 0)
DECRYPTION_ERROR = USM_STATS + (6, 0)

_DIGESTS = {"MD5": ("md5", 12), "SHA": ("sha1", 12), "SHA-256": ("sha256", 24)}


def password_to_key(digest, passphrase):
    count = 1048576
    stretched = (passphrase * (count // len(passphrase) + 1))[:count]
    return hashlib.new(digest, stretched).digest()


def localize(digest, key, engine_id):
    return hashlib.new(digest, key + engine_id + key).digest()


class User:
    def __init__(self, name, auth=None, auth_pass=None, priv=None, priv_pass=None):
        self.name, self.auth, self.auth_pass = name, auth, auth_pass
        self.priv, self.priv_pass = priv, priv_pass

    def keys(self, engine_id):
        """(auth key, priv key) localized to engine_id; None where not used."""
        digest = _DIGESTS[self.auth][0] if self.auth else None
        auth = localize(digest, password_to_key(digest, self.auth_pass), engine_id) \
            if self.auth else None
        priv = localize(digest, password_to_key(digest, self.priv_pass), engine_id)[:16] \
            if self.priv else None
        return auth, priv

    def level(self):
        return (FLAG_AUTH if self.auth else 0) | (FLAG_PRIV if self.priv else 0)


def _aes_cfb(key, iv, data, decrypt):
    cmd = ["openssl", "enc", "-aes-128-cfb", "-K", key.hex(), "-iv", iv.hex()]
    if decrypt:
        cmd.append("-d")
    return subprocess.run(cmd, input=data, capture_output=True, check=True).stdout


def _iv(boots, time, salt):
    return boots.to_bytes(4, "big") + time.to_bytes(4, "big") + salt


def decode_v3(raw, user=None, engine_id=b""):
    """The fields of a v3 message; its scoped PDU decrypted when user has a privacy key."""
    data = bytes(raw)
    start, stop = _expect(data, 0, len(data), SEQUENCE)
    vs, pos = _expect(data, start, stop, INTEGER)
    if _int(data[vs:pos]) != 3:
        raise ValueError("not a v3 message")
    gs, ge = _expect(data, pos, stop, SEQUENCE)
    fields = []
    p = gs
    for tag in (INTEGER, INTEGER, OCTET_STRING, INTEGER):
        s, p = _expect(data, p, ge, tag)
        fields.append(data[s:p])
    msg = {"msg_id": _int(fields[0]), "flags": fields[2][0]}
    ss, se = _expect(data, ge, stop, OCTET_STRING)
    us, ue = _expect(data, ss, se, SEQUENCE)
    p, usm = us, []
    for tag in (OCTET_STRING, INTEGER, INTEGER, OCTET_STRING, OCTET_STRING, OCTET_STRING):
        s, p = _expect(data, p, ue, tag)
        usm.append(data[s:p])
    msg.update(engine_id=usm[0], boots=_int(usm[1]), time=_int(usm[2]), user=usm[3],
               auth=usm[4], salt=usm[5])
    tag, ds, de = _read_tlv(data, se, stop)
    scoped = None
    if tag == SEQUENCE:
        scoped = data[se:de]
    elif user is not None and user.priv:
        _, priv = user.keys(engine_id or msg["engine_id"])
        scoped = _aes_cfb(priv, _iv(msg["boots"], msg["time"], msg["salt"]), data[ds:de], True)
    msg["scoped"] = scoped
    if scoped is not None:
        s0, e0 = _expect(scoped, 0, len(scoped), SEQUENCE)
        _, p = _expect(scoped, s0, e0, OCTET_STRING)
        _, p = _expect(scoped, p, e0, OCTET_STRING)
        ptag, ps, pe = _read_tlv(scoped, p, e0)
        ids = []
        for _ in range(3):
            s, ps = _expect(scoped, ps, pe, INTEGER)
            ids.append(_int(scoped[s:ps]))
        ls, le = _expect(scoped, ps, pe, SEQUENCE)
        msg.update(tag=ptag, req_id=ids[0], varbinds=_varbinds(scoped, ls, le))
    return msg


def message_v3(msg_id, flags, engine_id, boots, time, user, pdu, salt=b"\x00" * 8,
               mangle_cipher=None):
    """A complete v3 message around the encoded pdu, authenticated and encrypted as
    flags say with user's keys. mangle_cipher(ciphertext) may change the encryption."""
    name = user.name if user is not None else b""
    auth_key, priv_key = user.keys(engine_id) if user is not None and user.auth else (None, None)
    scoped = seq(octets(engine_id), octets(b""), pdu)
    if flags & FLAG_PRIV:
        cipher = _aes_cfb(priv_key, _iv(boots, time, salt), scoped, False)
        if mangle_cipher:
            cipher = mangle_cipher(cipher)
        data = octets(cipher)
    else:
        data = scoped
        salt = b""
    mac_len = _DIGESTS[user.auth][1] if flags & FLAG_AUTH else 0
    placeholder = b"\x00" * mac_len

    def build(mac):
        usm = seq(octets(engine_id), integer(boots), integer(time), octets(name), octets(mac),
                  octets(salt))
        header = seq(integer(msg_id), integer(65507), octets(bytes([flags])), integer(3))
        return seq(integer(3), header, octets(usm), data)

    whole = build(placeholder)
    if not flags & FLAG_AUTH:
        return whole
    digest = _DIGESTS[user.auth][0]
    mac = hmac.new(auth_key, whole, digest).digest()[:mac_len]
    return build(mac)


def report(msg, engine_id, boots, time, counter, user=None, flags=0, value=1):
    """A Report with one usmStats counter answering msg (same msgID and request id)."""
    pdu = tagged(REPORT, integer(msg.get("req_id", 0) or 0), integer(0), integer(0),
                 seq(_varbind_any((counter, COUNTER, value))))
    return message_v3(msg["msg_id"], flags, engine_id, boots, time, user, pdu)


def reply(msg, engine_id, boots, time, user, varbinds, msg_id=None, flags=None, **kw):
    """A GetResponse to msg at the request's security level (unless flags say)."""
    pdu = tagged(GET_RESPONSE, integer(msg["req_id"]), integer(0), integer(0),
                 seq(*[_varbind_any(vb) for vb in varbinds]))
    level = msg["flags"] & (FLAG_AUTH | FLAG_PRIV) if flags is None else flags
    return message_v3(msg["msg_id"] if msg_id is None else msg_id, level, engine_id, boots, time,
                      user, pdu, **kw)
