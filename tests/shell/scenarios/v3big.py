# SNMPv3 (user "scripted", SHA, authNoPriv): discovery, then a GetBulk of the system
# group answered with one reply longer than 32767 octets (400 sysORDescr strings of 100
# octets), then a binding outside the group, which ends the walk.
import snmpv3 as v3
from snmpagent import *

USER = v3.User(b"scripted", "SHA", b"scripted-auth-pass")
ENGINE = b"\x80\x00\x1f\x88\x04scripted"
BOOTS, TIME = 3, 5000
SYSTEM = (1, 3, 6, 1, 2, 1, 1)
COUNT = 400


def handle(request, ctx):
    msg = v3.decode_v3(request["raw"], USER, ENGINE)
    if msg["engine_id"] == b"":
        return [v3.report(msg, ENGINE, BOOTS, TIME, v3.UNKNOWN_ENGINE)]
    ctx["n"] = ctx.get("n", 0) + 1
    if ctx["n"] == 1:
        binds = [(SYSTEM + (9, 1, 3, i), OCTET_STRING, b"%03d" % i + b"d" * 97)
                 for i in range(1, COUNT + 1)]
    else:
        binds = [((1, 3, 6, 1, 2, 1, 2, 1, 0), INTEGER, 1)]
    return [v3.reply(msg, ENGINE, BOOTS, TIME, USER, binds)]
