# Answers with a variable outside the internet subtree (1.3.6.2.1) and a second binding
# that the shell does not show.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, [((1, 3, 6, 2, 1), INTEGER, 5),
                               ((1, 3, 6, 1, 2, 1, 1, 1, 0), OCTET_STRING, b"second")])]
