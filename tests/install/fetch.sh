#!/usr/bin/env bash
# Runs the agentfetch of the unpacked package (scratch root of install_package) against
# the test agent and expects the sysDescr line.
# Arguments: scratch dir, agent address.
set -euo pipefail
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/common.sh"
scratch=$1 agent=$2
root=$scratch/root
# install_package skipped (no dpkg-deb or cpack) leaves nothing to run.
[ -x "$root/usr/bin/agentfetch" ] || skip "no unpacked package under $root"

# Without the agent there is nothing to ask (the snmpd fixture did not start it).
if command -v snmpget >/dev/null 2>&1; then
    descr=$(snmpget -v1 -c public -t 2 -r 2 -Oqv "$agent" 1.3.6.1.2.1.1.1.0 2>/dev/null) ||
        skip "no agent answers on $agent"
    # snmpget quotes strings.
    descr=${descr#\"}
    descr=${descr%\"}
fi

# The installed agentfetch looks for /etc/snmp.var first, which is not where the scratch
# root keeps it; then for ./snmp.var. So run it from an empty folder that holds a copy of
# the package's etc/snmp.var as ./snmp.var. (On a machine where the package is installed
# for real, /etc/snmp.var is that same file.)
work=$scratch/fetch
rm -rf "$work"
mkdir -p "$work"
cp "$root/etc/snmp.var" "$work/snmp.var"
status=0
output=$(cd "$work" && "$root/usr/bin/agentfetch" "$agent" _mgmt_mib_system_sysDescr_0 2>&1) ||
    status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "agentfetch ended with status $status"
line=$(printf '%s\n' "$output" | head -n 1)
case "$line" in
    _mgmt_mib_system_sysDescr_0$'\t'?*) ;;
    *) fail "expected the sysDescr line, got: $line" ;;
esac
if [ -n "${descr:-}" ] && [ "${line#*$'\t'}" != "$descr" ]; then
    fail "value differs from snmpget's: $descr"
fi
echo "installed agentfetch answered"
