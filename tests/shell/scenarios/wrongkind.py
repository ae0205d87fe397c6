# Answers with a GetRequest PDU that carries the request's id.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    binds = [(name, NULL, None) for name, _, _ in request["varbinds"]]
    return [message(request["community"], GET_REQUEST, request["req_id"], 0, 0, binds)]
