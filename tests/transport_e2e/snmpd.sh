#!/usr/bin/env bash
# Starts and stops the transport cases' snmpd: one agent listening on every address given.
#   snmpd.sh start CONF STATEDIR LIFETIME ADDRESS...   (Net-SNMP's agent texts)
#   snmpd.sh stop STATEDIR
# The agent keeps its pid, log and persistent state in STATEDIR and ends by itself after
# LIFETIME seconds; "start" returns once it answers on the first address.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/agent.sh"

transport_start() {
  local conf=$1 state=$2 lifetime=$3
  shift 3
  mkdir -p "$state" || return 1
  agent_stop "$state"
  rm -f "$state/snmpd.pid"
  SNMP_PERSISTENT_DIR=$state MIBS= setsid timeout "$lifetime" "$SNMPD" -f -C -c "$conf" \
    -Lf "$state/snmpd.log" -p "$state/snmpd.pid" "$@" \
    </dev/null >>"$state/snmpd.out" 2>&1 &
  echo $! >"$state/watchdog.pid"
  local i
  for i in $(seq 100); do
    if snmpget -v1 -c public -t 1 -r 0 "$1" 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$(cat "$state/watchdog.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "snmpd did not answer on $1; its log:" >&2
  tail -n 20 "$state/snmpd.log" "$state/snmpd.out" >&2 2>/dev/null || true
  agent_stop "$state"
  return 1
}

case "${1:-}" in
  start) shift; transport_start "$@" ;;
  stop) shift; agent_stop "$@" ;;
  *) echo "usage: snmpd.sh start CONF STATEDIR LIFETIME ADDRESS... | stop STATEDIR" >&2; exit 2 ;;
esac
