# Replies larger than version 1's budget: sysDescr.0 a 3,200-octet string, and every
# GetBulk answered with one binding more than its max-repetitions asked for (sysDescr.1
# on), the walk ended by a binding outside the system group.
from snmpagent import *

SYSTEM = (1, 3, 6, 1, 2, 1, 1)
DESCR = SYSTEM + (1, 0)


def handle(request, ctx):
    if not request["decoded"]:
        return []
    if request["tag"] == GET_REQUEST:
        return [response(request, [(DESCR, OCTET_STRING, b"x" * 3200)])]
    if request["tag"] != GET_BULK_REQUEST:
        return []
    after = tuple(request["varbinds"][0][0])
    if after[:len(SYSTEM) + 1] == SYSTEM + (1,) and len(after) > len(SYSTEM) + 1:
        return [response(request, [((1, 3, 6, 1, 2, 1, 2, 1, 0), INTEGER, 1)])]
    count = request["error_index"] + 1
    return [response(request, [(SYSTEM + (1, i), OCTET_STRING, b"v")
                               for i in range(1, count + 1)])]
