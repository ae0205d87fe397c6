# A plain agent with a small view: three system variables and ifNumber.
from snmpagent import *

MIB = {
    (1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"test agent"),
    (1, 3, 6, 1, 2, 1, 1, 2, 0): (OBJECT_ID, (1, 3, 6, 1, 4, 1, 8072, 3, 2, 10)),
    (1, 3, 6, 1, 2, 1, 1, 3, 0): (TIMETICKS, 12345),
    (1, 3, 6, 1, 2, 1, 2, 1, 0): (INTEGER, 2),
}


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [mib_response(request, MIB)]
