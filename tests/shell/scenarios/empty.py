# Answers with an empty variable list.
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, [])]
