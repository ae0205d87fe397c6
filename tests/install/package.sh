#!/usr/bin/env bash
# Builds the Debian package for prefix /usr, checks its control data (conffiles,
# dependencies, section) and unpacks it into a scratch root for install_fetch. A tree that
# is itself a plain release build for /usr (test.sh's release tree) is packaged as it is;
# any other tree has a separate build made for the package.
# Arguments: cmake, cpack, source dir, scratch dir, generator, C++ compiler, this build dir.
set -euo pipefail
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
. "$here/common.sh"
cmake=$1 cpack=$2 source=$3 scratch=$4 generator=$5 cxx=$6 tree=$7

[ -x "$cpack" ] || need_tool cpack
need_tool dpkg-deb
need_tool dpkg
need_tool dpkg-query

build=$scratch/build
root=$scratch/root
rm -rf "$root" "$scratch/packages"
mkdir -p "$scratch"

# A plain release build: the package must not carry sanitizer run-time dependencies.
log=$scratch/build.log
: >"$log"
packaged_as_is() {
    local cache=$tree/CMakeCache.txt setting
    for setting in CMAKE_BUILD_TYPE:STRING=Release CMAKE_INSTALL_PREFIX:PATH=/usr \
        SANITIZE:BOOL=OFF FUZZ:BOOL=OFF; do
        grep -qx "$setting" "$cache" 2>/dev/null || return 1
    done
}
if packaged_as_is; then
    echo "packaging this tree: $tree"
    build=$tree
else
    logged "$log" "$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTS=OFF \
        -DSANITIZE=OFF -DFUZZ=OFF -DBUILD_BENCH=OFF
    logged "$log" "$cmake" --build "$build" -j4
fi
(cd "$build" && logged "$log" "$cpack" -G DEB -B "$scratch/packages")

debs=("$scratch"/packages/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $scratch/packages"
deb=${debs[0]}
echo "package: $deb"

dpkg-deb -I "$deb"
dpkg-deb -I "$deb" | grep -E ' conffiles *$' >/dev/null || fail "the package has no conffiles"
[ "$(dpkg-deb -I "$deb" conffiles)" = "$(printf '/etc/snmp.var\n/etc/snmp.var.info')" ] ||
    fail "conffiles must list exactly /etc/snmp.var and /etc/snmp.var.info"
[ "$(dpkg-deb -f "$deb" Section)" = net ] || fail "section is not net"
# (Pipes end in a grep or awk that reads its whole input: one that stopped at the first match
# could end the writer by SIGPIPE, which pipefail reports as a failure.)
# Nettle is loaded at run time, out of sight of dpkg-shlibdeps: its package must be named.
nettle=$(ldconfig -p | awk '/libnettle\.so\.[0-9]+ .*x86-64/ && !found { print $NF; found = 1 }')
if [ -n "$nettle" ] && owner=$(dpkg -S "$(readlink -f "$nettle")" 2>/dev/null); then
    dpkg-deb -f "$deb" Depends | grep "${owner%%:*}" >/dev/null ||
        fail "Depends does not name ${owner%%:*}, which holds Nettle"
fi
# libedit too, opened when the shell reads a terminal.
edit=$(ldconfig -p | awk '/libedit\.so\.[0-9]+ .*x86-64/ && !found { print $NF; found = 1 }')
if [ -n "$edit" ] && owner=$(dpkg -S "$(readlink -f "$edit")" 2>/dev/null); then
    dpkg-deb -f "$deb" Depends | grep "${owner%%:*}" >/dev/null ||
        fail "Depends does not name ${owner%%:*}, which holds libedit"
fi
dpkg-deb -f "$deb" Depends | grep 'libc6' >/dev/null || fail "Depends does not name libc6"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"

check_depends "$(dpkg-deb -f "$deb" Depends)"

# dpkg itself must accept the package and register the conffile: an install into a scratch
# database (the dependencies were checked against this machine above). dpkg installs as
# root only.
if [ "$(id -u)" -eq 0 ]; then
    dpkgroot=$scratch/dpkgroot
    rm -rf "$dpkgroot"
    mkdir -p "$dpkgroot"/var/lib/dpkg/{info,updates,triggers}
    touch "$dpkgroot"/var/lib/dpkg/status
    logged "$log" dpkg --root="$dpkgroot" --force-depends -i "$deb"
    dpkg --root="$dpkgroot" -s agenttools | grep '^ /etc/snmp.var ' >/dev/null ||
        fail "dpkg did not register /etc/snmp.var as a conffile"
    # A purge takes the index that "mib2var -i /etc/snmp.var" wrote, as well as the file.
    # (The scripts run outside the scratch root, which holds no shell: the postrm
    # names its files under $DPKG_ROOT.)
    touch "$dpkgroot/etc/snmp.var.idx"
    logged "$log" dpkg --root="$dpkgroot" --force-script-chrootless --force-depends -P agenttools
    for left in etc/snmp.var etc/snmp.var.idx usr/bin/agentfetch usr/share/agenttools; do
        [ ! -e "$dpkgroot/$left" ] || fail "dpkg -P left /$left"
    done
else
    echo "not root: dpkg -i into a scratch database left out"
fi

dpkg-deb -x "$deb" "$root"
expect_files "$root" usr/bin/agentfetch usr/bin/agentshell etc/snmp.var \
    usr/bin/agentwalk usr/bin/agentset usr/bin/agenttable \
    usr/share/man/man1/agentwalk.1.gz usr/share/man/man1/agentset.1.gz \
    usr/share/man/man1/agenttable.1.gz \
    usr/share/man/man1/agentfetch.1.gz usr/share/man/man1/agentshell.1.gz \
    usr/share/man/man5/snmp.var.5.gz usr/share/doc/agenttools/copyright \
    usr/share/doc/agenttools/changelog.gz
# mib2var, its page and the index it makes, where the build had libsmi for it.
if [ -x "$build/mib2var/mib2var" ]; then
    expect_files "$root" usr/bin/mib2var usr/share/man/man1/mib2var.1.gz \
        usr/share/agenttools/snmp.var.idx
    dpkg-deb -f "$deb" Depends | grep libsmi >/dev/null || fail "Depends does not name libsmi"
fi
# As Debian's policy has them: pages and changelog compressed at the best level, without a
# name or time stamp; the programs stripped.
for doc in usr/share/man/man1/agentfetch.1.gz usr/share/man/man1/agentshell.1.gz \
    usr/share/man/man5/snmp.var.5.gz usr/share/doc/agenttools/changelog.gz; do
    gzip -t "$root/$doc" || fail "$doc is not gzip data"
    # Header: flags byte 0 (no name), time stamp 0, extra flags 2 (best compression).
    [ "$(od -An -tx1 -j3 -N6 "$root/$doc" | tr -d ' \n')" = 000000000002 ] ||
        fail "$doc was not compressed with gzip -9n"
done
if command -v readelf >/dev/null 2>&1; then
    for program in usr/bin/agentfetch usr/bin/agentshell; do
        ! readelf -S "$root/$program" | grep -E '\.(symtab|debug_)' >/dev/null ||
            fail "$program is not stripped"
    done
fi
# lintian, where it is installed: its findings are shown; an error fails the check.
if command -v lintian >/dev/null 2>&1; then
    lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1) || true
    [ -z "$lintian_out" ] || printf 'lintian:\n%s\n' "$lintian_out"
    ! printf '%s\n' "$lintian_out" | grep '^E: ' >/dev/null || fail "lintian reports errors"
fi
# Nothing may be installed under /usr/etc: the programs read /etc/snmp.var.
[ ! -e "$root/usr/etc" ] || fail "the package installs into /usr/etc"
echo "package unpacked into $root"
