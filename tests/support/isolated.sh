#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up
# (scripts/offline.sh), so that the fixed loopback addresses of a whole suite program
# never meet those of the single cases running beside it. Where namespaces are not
# permitted (not root), runs it as it is.
if unshare --net -- true 2>/dev/null; then
    exec "$(dirname "$0")/../../scripts/offline.sh" "$@"
fi
exec "$@"
