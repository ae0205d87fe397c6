# Replies carry a community of their own, chosen by the variable asked for:
# sysName.0 one of 15 characters, sysContact.0 one of 16, anything else "other".
from snmpagent import *

SYSNAME = (1, 3, 6, 1, 2, 1, 1, 5, 0)
SYSCONTACT = (1, 3, 6, 1, 2, 1, 1, 4, 0)


def handle(request, ctx):
    if not request["decoded"]:
        return []
    name = request["varbinds"][0][0] if request["varbinds"] else ()
    community = {SYSNAME: b"abcdefghijklmno",
                 SYSCONTACT: b"abcdefghijklmnopqrst"}.get(name, b"other")
    return [response(request, [(name, OCTET_STRING, b"v")], community=community)]
