# SNMPv3 (user "blanks", SHA, authNoPriv) whose passphrase holds blanks inside and at its
# end. The reply is signed with the keys of that passphrase, so a manager whose keys come
# from another text drops it for its digest.
import snmpv3 as v3
from snmpagent import *

USER = v3.User(b"blanks", "SHA", b"a pass  phrase ")
ENGINE = b"\x80\x00\x1f\x88\x04scripted"
DESCR = (1, 3, 6, 1, 2, 1, 1, 1, 0)


def handle(request, ctx):
    msg = v3.decode_v3(request["raw"], USER, ENGINE)
    if msg["engine_id"] == b"":
        return [v3.report(msg, ENGINE, 3, 5000, v3.UNKNOWN_ENGINE)]
    return [v3.reply(msg, ENGINE, 3, 5000, USER, [(DESCR, OCTET_STRING, b"test agent")])]
