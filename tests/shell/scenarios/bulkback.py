# Answers a GetBulkRequest with three bindings of which the third goes backwards.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, [((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"one"),
                               ((1, 3, 6, 1, 2, 1, 1, 3, 0), TIMETICKS, 3),
                               ((1, 3, 6, 1, 2, 1, 1, 2, 0), OBJECT_ID, (1, 3, 6))])]
