#!/usr/bin/env bash
# Installs this build into a staging folder (DESTDIR) and checks that the programs, the
# definitions file and the manual pages land where this build expects them; then removes
# the installation again (the uninstall target) and checks that nothing of it is left.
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

# The removal takes back everything: the installed files, an index written beside the
# definitions file after the installation, and the folders that only they filled.
touch "$stage$sysconfdir/snmp.var.idx"
DESTDIR=$stage "$cmake" --build "$build" --target uninstall >/dev/null
left=$(find "$stage" ! -type d)
[ -z "$left" ] || fail "left after the removal: $left"
for folder in "$mandir/man1" "$mandir/man5"; do
    [ ! -e "$stage$folder" ] || fail "the empty folder $folder is left after the removal"
done
left=$(find "$stage" -type d -name agenttools)
[ -z "$left" ] || fail "the package's folders are left after the removal: $left"
[ -d "$stage$bindir" ] || fail "the removal took the layout's folder $bindir"
echo "the removal left no file and no folder of its own under $stage"
