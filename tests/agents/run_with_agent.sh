#!/usr/bin/env bash
# Runs a command while a scripted agent serves on ADDRESS:161.
#   run_with_agent.sh [--lifetime N] ADDRESS SCENARIO -- command [args...]
# The agent's log (JSON lines) is at $SNMPAGENT_LOG for the command. Exits with the
# command's status; the agent is stopped afterwards (and ends by itself anyway).
set -u
here=$(cd "$(dirname "$0")" && pwd)
lifetime=30
if [ "${1:-}" = "--lifetime" ]; then lifetime=$2; shift 2; fi
if [ $# -lt 4 ] || [ "$3" != "--" ]; then
  echo "usage: run_with_agent.sh [--lifetime N] ADDRESS SCENARIO -- command..." >&2
  exit 2
fi
address=$1 scenario=$2
shift 3
tmp=$(mktemp -d)
export SNMPAGENT_LOG=$tmp/agent.log
python3 "$here/snmpagent.py" --address "$address" --scenario "$scenario" \
  --lifetime "$lifetime" --ready-file "$tmp/ready" --log "$SNMPAGENT_LOG" &
agent=$!
for _ in $(seq 500); do
  [ -e "$tmp/ready" ] && break
  kill -0 "$agent" 2>/dev/null || break
  sleep 0.02
done
if [ ! -e "$tmp/ready" ]; then
  echo "run_with_agent: agent on $address did not start" >&2
  kill "$agent" 2>/dev/null; wait "$agent" 2>/dev/null
  rm -rf "$tmp"
  exit 2
fi
"$@"
rc=$?
kill "$agent" 2>/dev/null
wait "$agent" 2>/dev/null
rm -rf "$tmp"
exit $rc
