# Answers every GetNextRequest with sysDescr.0, whatever was asked.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"again")])]
