# The scripted agent of faults.py: a small view with table indexes of 2^28 and 2^32 - 1,
# a late second answer to every query of sysDescr.0, a slow answer for sysLocation.0,
# and reply communities of its own for sysName.0 (terminal control bytes) and
# sysContact.0 (empty).
from snmpagent import *

SYSTEM = (1, 3, 6, 1, 2, 1, 1)
DESCR = SYSTEM + (1, 0)
CONTACT = SYSTEM + (4, 0)
NAME = SYSTEM + (5, 0)
LOCATION = SYSTEM + (6, 0)
MIB = {
    DESCR: (OCTET_STRING, b"test agent"),
    SYSTEM + (1, 1 << 28): (OCTET_STRING, b"index 2^28"),
    SYSTEM + (1, 4294967295): (OCTET_STRING, b"index 2^32-1"),
    SYSTEM + (3, 0): (TIMETICKS, 12345),
    CONTACT: (OCTET_STRING, b"someone"),
    NAME: (OCTET_STRING, b"host"),
    LOCATION: (OCTET_STRING, b"the lab"),
}
COMMUNITIES = {NAME: b"\x1b[41mX\\y", CONTACT: b""}


def handle(request, ctx):
    if not request["decoded"]:
        return []
    answer = mib_response(request, MIB)
    name = tuple(request["varbinds"][0][0]) if request["varbinds"] else ()
    if request["tag"] != GET_REQUEST:
        return [answer]
    if name == DESCR:
        return [answer, (answer, 0.5)]  # the same answer again, late
    if name == LOCATION:
        return [(answer, 1.5)]
    if name in COMMUNITIES:
        return [response(request, [(name,) + MIB[name]], community=COMMUNITIES[name])]
    return [answer]
