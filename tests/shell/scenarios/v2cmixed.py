# For every request first what a version 2c manager must not take (a version 1 reply
# with the request's id, a Counter64 of nine octets whose first is not zero, an exception
# with contents), then the good version 2c reply: sysDescr.0 gets a Counter64 of nine
# octets, sysUpTime.0 noSuchInstance.
from snmpagent import *

DESCR = (1, 3, 6, 1, 2, 1, 1, 1, 0)
UPTIME = (1, 3, 6, 1, 2, 1, 1, 3, 0)


def handle(request, ctx):
    if not request["decoded"]:
        return []
    name = tuple(request["varbinds"][0][0])
    v1 = response(request, [(name, OCTET_STRING, b"version 1 reply")], version=V1)
    nine_bad = response(request, [(name, tlv(COUNTER64, bytes([1]) + bytes(8)))])
    long_exception = response(request, [(name, tlv(NO_SUCH_OBJECT, b"\x00"))])
    if name == DESCR:
        good = response(request, [(name, tlv(COUNTER64, bytes([0]) + b"\xff" * 8))])
    else:
        good = response(request, [(name, exception(NO_SUCH_INSTANCE))])
    return [v1, nine_bad, long_exception, (good, 0.1)]
