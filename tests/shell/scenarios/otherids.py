# sysDescr.0: a reply with another id first, the right one 0.2 s later.
# Anything else: only replies with other ids.
from snmpagent import *

VALUE = ((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"right one")


def handle(request, ctx):
    if not request["decoded"]:
        return []
    wrong = response(request, [VALUE], req_id=request["req_id"] + 1000)
    if request["varbinds"] and request["varbinds"][0][0] == VALUE[0]:
        return [wrong, (response(request, [VALUE]), 0.2)]
    return [wrong, (response(request, [VALUE], req_id=request["req_id"] - 1), 0.1)]
