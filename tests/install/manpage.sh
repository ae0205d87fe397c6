#!/usr/bin/env bash
# Renders one manual page as man would and fails on any warning.
# Argument: the page source.
set -euo pipefail
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/common.sh"
page=$1
[ -f "$page" ] || fail "$page missing"

export LC_ALL=C.UTF-8 MANWIDTH=80
if command -v man >/dev/null 2>&1; then
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    text=$(man -l "$page" 2>/dev/null)
elif command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
    text=$(groff -man -Tutf8 "$page" 2>/dev/null)
else
    skip "neither man nor groff is available"
fi
[ -z "$warnings" ] || fail "$page: $warnings"
printf '%s\n' "$text" | grep '^NAME' >/dev/null || fail "$page rendered without a NAME section"
echo "$page renders cleanly"
