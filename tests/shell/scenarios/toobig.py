# Refuses every GetBulkRequest that asks for more than two repetitions as tooBig; with
# community "tiny" every one of them.
import os

from snmpagent import *

# The view of v2c.py (its handle is replaced below).
exec(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "v2c.py")).read())


def handle(request, ctx):
    if not request["decoded"]:
        return []
    tiny = request["community"] == b"tiny"
    if request["tag"] == GET_BULK_REQUEST and (tiny or request["error_index"] > 2):
        return [response(request, request["varbinds"], TOO_BIG, 0)]
    return [mib_response(request, MIB)]
