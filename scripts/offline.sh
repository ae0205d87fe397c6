#!/usr/bin/env bash
# Runs a command in a network namespace of its own that has only loopback, so that a host
# name lookup the command makes can never leave the machine (a name that /etc/hosts does
# not know would otherwise go to the configured DNS server).
# usage: scripts/offline.sh command [args...]
set -euo pipefail
exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' offline "$@"
