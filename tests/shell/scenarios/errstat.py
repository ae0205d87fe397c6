# Answers every request with error status genErr (5).
from snmpagent import *


def handle(request, ctx):
    if not request["decoded"]:
        return []
    return [response(request, request["varbinds"], error_status=GEN_ERR, error_index=1)]
