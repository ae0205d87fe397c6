# Answers with a name inside the system group so long that a request for the next one
# cannot fit in a message (a hundred five-octet sub-identifiers).
from snmpagent import *

NAME = (1, 3, 6, 1, 2, 1, 1) + (4000000000,) * 100


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, [(NAME, INTEGER, 7)])]
