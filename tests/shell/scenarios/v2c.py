# A version 2c agent with a small view: system variables (one a Counter64) and ifNumber;
# GetBulk, the exceptions and endOfMibView come from mib_response.
from snmpagent import *

MIB = {
    (1, 3, 6, 1, 2, 1, 1, 1, 0): (OCTET_STRING, b"test agent"),
    (1, 3, 6, 1, 2, 1, 1, 2, 0): (OBJECT_ID, (1, 3, 6, 1, 4, 1, 8072, 3, 2, 10)),
    (1, 3, 6, 1, 2, 1, 1, 3, 0): (TIMETICKS, 12345),
    (1, 3, 6, 1, 2, 1, 1, 4, 0): (COUNTER64, 0x123456789),
    (1, 3, 6, 1, 2, 1, 1, 5, 0): (OCTET_STRING, b"five"),
    (1, 3, 6, 1, 2, 1, 2, 1, 0): (INTEGER, 2),
}


def handle(request, ctx):
    if not request["decoded"] or request["version"] != V2C:
        return []
    return [mib_response(request, MIB)]
