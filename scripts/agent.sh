#!/usr/bin/env bash
# Starts and stops a Debian snmpd for the main job, the benchmarks and the tests.
# Source it for the functions, or run it:
#   scripts/agent.sh start ADDRESS CONF STATEDIR [LIFETIME]
#   scripts/agent.sh stop STATEDIR
#   scripts/agent.sh answers ADDRESS
# The agent listens on udp:ADDRESS:161, reads only CONF, keeps its pid, log and
# persistent state in STATEDIR, and ends by itself after LIFETIME seconds (default 1800).
# "start" leaves an agent that already answers on ADDRESS alone and does not own it;
# "stop" stops only an agent that "start" started with the same STATEDIR.

SNMPD=${SNMPD:-/usr/sbin/snmpd}

# True when an SNMPv1 agent with community "public" answers sysUpTime.0 on ADDRESS.
agent_answers() {
  snmpget -v1 -c public -t 1 -r 0 "$1" 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1
}

agent_start() {
  local address=$1 conf=$2 state=$3 lifetime=${4:-1800}
  mkdir -p "$state" || return 1
  conf=$(cd "$(dirname "$conf")" && pwd)/$(basename "$conf")
  if agent_answers "$address"; then
    echo "agent: an agent already answers on $address; using it" >&2
    return 0
  fi
  rm -f "$state/snmpd.pid" "$state/watchdog.pid"
  SNMP_PERSISTENT_DIR=$state MIBS= setsid timeout "$lifetime" "$SNMPD" -f -C -c "$conf" \
    -Lf "$state/snmpd.log" -p "$state/snmpd.pid" "udp:$address:161" \
    </dev/null >>"$state/snmpd.out" 2>&1 &
  echo $! >"$state/watchdog.pid"
  local i
  for i in $(seq 100); do
    if agent_answers "$address"; then
      return 0
    fi
    if ! kill -0 "$(cat "$state/watchdog.pid")" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  echo "agent: snmpd did not answer on $address; its log:" >&2
  tail -n 20 "$state/snmpd.log" "$state/snmpd.out" >&2 2>/dev/null || true
  agent_stop "$state"
  return 1
}

agent_stop() {
  local state=$1 pid i
  [ -f "$state/watchdog.pid" ] || return 0
  pid=$(cat "$state/watchdog.pid")
  # The watchdog (timeout) passes the signal on to snmpd and ends with it.
  kill "$pid" 2>/dev/null || true
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$state/watchdog.pid"
  return 0
}

# The agent of the main job and the benchmarks: on 127.0.0.1 (started unless one answers)
# for the rest of the calling script, which keeps its scratch files in $state.
local_agent_for_script() {
  state=$(mktemp -d)
  trap 'agent_stop "$state"; rm -rf "$state"' EXIT
  agent_start 127.0.0.1 scripts/snmpd-run.conf "$state" "${1:-900}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case "${1:-}" in
    start) shift; agent_start "$@" ;;
    stop) shift; agent_stop "$@" ;;
    answers) shift; agent_answers "$@" ;;
    *) echo "usage: agent.sh start ADDRESS CONF STATEDIR [LIFETIME] | stop STATEDIR | answers ADDRESS" >&2
       exit 2 ;;
  esac
fi
