#!/usr/bin/env bash
# Installs this build into a staging folder (DESTDIR) and checks that the programs, the
# definitions file and the manual pages land where this build expects them.
# Arguments: cmake, build dir, staging dir, bin dir, configuration dir, man dir (absolute).
set -euo pipefail
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/common.sh"
cmake=$1 build=$2 stage=$3 bindir=$4 sysconfdir=$5 mandir=$6

rm -rf "$stage"
DESTDIR=$stage "$cmake" --install "$build" >/dev/null
expect_files "$stage" "$bindir/agentfetch" "$bindir/agentshell" "$sysconfdir/snmp.var" \
    "$mandir/man1/agentfetch.1.gz" "$mandir/man1/agentshell.1.gz" "$mandir/man5/snmp.var.5.gz"
[ -x "$stage$bindir/agentfetch" ] && [ -x "$stage$bindir/agentshell" ] ||
    fail "installed programs are not executable"
echo "install tree complete under $stage"
