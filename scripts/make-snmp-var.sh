#!/usr/bin/env bash
# Regenerates the shipped snmp.var from SMI modules with mib2var: the file as it stands
# first, unchanged (so every name it has stays at its number), then every node of the
# modules below that it does not name yet; and its companion snmp.var.info (what the
# modules say of each node). Running it again changes nothing.
#   scripts/make-snmp-var.sh [MIB-FOLDER]   (default ../shared/mibs)
# Builds mib2var in build/release unless MIB2VAR names one.
set -euo pipefail
cd "$(dirname "$0")/.."
mibs=${1:-../shared/mibs}
if [ -z "${MIB2VAR:-}" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target mib2var -j"$(nproc)" >/dev/null
  MIB2VAR=build/release/mib2var/mib2var
fi
# What a Debian snmpd serves, and the modules it is described by; the old UCD-SNMP-MIB-OLD
# is left out (UCD-SNMP-MIB replaces it at the same numbers). RFC1213-MIB and SMUX-MIB are
# SMIv1 modules that import RFC-1212, which the folder lacks: their nodes are in the file's
# own first lines already (MIB-II, smux), so they are not read again.
modules=(
  SNMPv2-SMI SNMPv2-MIB SNMPv2-TM IF-MIB IF-INVERTED-STACK-MIB IANAifType-MIB
  IP-MIB IP-FORWARD-MIB IANA-RTPROTO-MIB TCP-MIB UDP-MIB HOST-RESOURCES-MIB
  HOST-RESOURCES-TYPES SNMP-FRAMEWORK-MIB SNMP-MPD-MIB SNMP-USER-BASED-SM-MIB
  SNMP-USM-AES-MIB SNMP-USM-DH-OBJECTS-MIB SNMP-USM-HMAC-SHA2-MIB SNMP-VIEW-BASED-ACM-MIB
  SNMP-TARGET-MIB SNMP-NOTIFICATION-MIB SNMP-PROXY-MIB SNMP-COMMUNITY-MIB SNMP-TSM-MIB
  SNMP-TLS-TM-MIB SNMP-SSH-TM-MIB NOTIFICATION-LOG-MIB DISMAN-EVENT-MIB
  DISMAN-EXPRESSION-MIB DISMAN-SCHEDULE-MIB DISMAN-SCRIPT-MIB DISMAN-PING-MIB
  DISMAN-TRACEROUTE-MIB DISMAN-NSLOOKUP-MIB EtherLike-MIB BRIDGE-MIB RMON-MIB TUNNEL-MIB
  IPV6-MIB IPV6-ICMP-MIB IPV6-TCP-MIB IPV6-UDP-MIB IPV6-FLOW-LABEL-MIB AGENTX-MIB SCTP-MIB
  MTA-MIB NETWORK-SERVICES-MIB RFC-1215 IANA-ADDRESS-FAMILY-NUMBERS-MIB
  IANA-LANGUAGE-MIB INET-ADDRESS-MIB TRANSPORT-ADDRESS-MIB
  NET-SNMP-MIB NET-SNMP-TC NET-SNMP-AGENT-MIB NET-SNMP-EXTEND-MIB NET-SNMP-EXAMPLES-MIB
  NET-SNMP-PASS-MIB NET-SNMP-MONITOR-MIB NET-SNMP-SYSTEM-MIB NET-SNMP-VACM-MIB
  NET-SNMP-PERIODIC-NOTIFY-MIB UCD-SNMP-MIB UCD-DISKIO-MIB UCD-DLMOD-MIB UCD-DEMO-MIB
  UCD-IPFWACC-MIB UCD-IPFILTER-MIB LM-SENSORS-MIB
)
# Written outside the tree first, so an interrupted run leaves no stray file in it (and
# snmp.var as it was); only the given folder: no module of the search path slips in.
tmp=$(mktemp)
info=$(mktemp)
trap 'rm -f "$tmp" "$info"' EXIT
SMIPATH= "$MIB2VAR" -p "$mibs" -f snmp.var -c "$info" "${modules[@]}" >"$tmp"
cp "$tmp" snmp.var
cp "$info" snmp.var.info
echo "snmp.var: $(wc -l <snmp.var) lines, $(wc -c <snmp.var) bytes"
echo "snmp.var.info: $(wc -l <snmp.var.info) lines, $(wc -c <snmp.var.info) bytes"
