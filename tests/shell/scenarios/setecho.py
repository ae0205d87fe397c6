# Answers a SetRequest with its own bindings, but one of sysServices.0 with readOnly (4)
# blaming that binding; any other request with genErr (5).
from snmpagent import *

SERVICES = (1, 3, 6, 1, 2, 1, 1, 7, 0)


def handle(request, ctx):
    if not request["decoded"]:
        return []
    binds = request["varbinds"]
    if request["tag"] != SET_REQUEST:
        return [response(request, binds, error_status=GEN_ERR, error_index=1)]
    if binds and tuple(binds[0][0]) == SERVICES:
        return [response(request, binds, error_status=READ_ONLY, error_index=1)]
    return [response(request, binds)]
