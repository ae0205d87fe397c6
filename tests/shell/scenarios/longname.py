# Answers with a name inside the system group too long to be named (its symbolic form
# would pass 255 characters).
from snmpagent import *

NAME = (1, 3, 6, 1, 2, 1, 1) + (4000000000,) * 30


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, [(NAME, INTEGER, -1)])]
