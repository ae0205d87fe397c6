# Answers the first two GetNextRequests of a walk of the system group, then nothing.
from snmpagent import *

ANSWERS = [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"first"),
           ((1, 3, 6, 1, 2, 1, 1, 2, 0), OBJECT_ID, (1, 3, 6, 1, 4, 1))]


def handle(request, ctx):
    if not request["decoded"]:
        return []
    ctx["n"] = ctx.get("n", 0) + 1
    if ctx["n"] > len(ANSWERS):
        return []
    return [response(request, [ANSWERS[ctx["n"] - 1]])]
