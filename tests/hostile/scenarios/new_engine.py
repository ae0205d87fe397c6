# SNMPv3 (user "scripted", SHA, authNoPriv): answers the first request, then restarts with
# a new engine ID, boots and time, as snmpd does when it is started again: the next
# request gets an unknown-engine Report from the new engine, which a new discovery learns.
import snmpv3 as v3
from snmpagent import *

USER = v3.User(b"scripted", "SHA", b"scripted-auth-pass")
ENGINE = b"\x80\x00\x1f\x88\x04scripted"
NEW_ENGINE = b"\x80\x00\x1f\x88\x04restarted"
DESCR = (1, 3, 6, 1, 2, 1, 1, 1, 0)


def handle(request, ctx):
    engine, boots, time = ctx.get("engine", (ENGINE, 3, 5000))
    msg = v3.decode_v3(request["raw"], USER, engine)
    if msg["engine_id"] == b"":
        return [v3.report(msg, engine, boots, time, v3.UNKNOWN_ENGINE)]
    ctx["n"] = ctx.get("n", 0) + 1
    if ctx["n"] == 2:
        ctx["engine"] = (NEW_ENGINE, 1, 10)
        return [v3.report(msg, NEW_ENGINE, 1, 10, v3.UNKNOWN_ENGINE)]
    return [v3.reply(msg, engine, boots, time, USER, [(DESCR, OCTET_STRING, b"test agent")])]
