# Answers the first GetNextRequest with sysUpTime.0, every later one with sysDescr.0,
# which lies before it.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    ctx["n"] = ctx.get("n", 0) + 1
    if ctx["n"] == 1:
        return [response(request, [((1, 3, 6, 1, 2, 1, 1, 3, 0), TIMETICKS, 7)])]
    return [response(request, [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"back")])]
