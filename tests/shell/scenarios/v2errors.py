# Version 2c error statuses: a request for sysDescr.N gets error status N (6 to 18, the
# statuses version 1 does not have), index 1.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    status = request["varbinds"][0][0][-1]
    return [response(request, request["varbinds"], status, 1)]
