# Helpers of the packaging checks; sourced by the scripts of this folder.

# Exit status that ctest reports as "skipped".
skip_status=77

skip() {
    echo "SKIP: $*"
    exit "$skip_status"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need_tool() {
    command -v "$1" >/dev/null 2>&1 || skip "$1 is not available"
}

# Runs a command with its output appended to log; on failure shows the log's end and fails.
logged() {
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fail "$* failed (whole output in $log)"
    fi
}

# Every named path must exist below root.
expect_files() {
    local root=$1
    shift
    local path
    for path in "$@"; do
        [ -e "$root/$path" ] || fail "$path missing under $root"
    done
}

# Each dependency of a Depends field (the first of alternatives) must be a package installed
# on this machine in a version that satisfies it: catches misspelt or outdated names.
check_depends() {
    local depends=$1 deps dep name op version state installed
    [ -n "$depends" ] || fail "the package has no Depends"
    IFS=',' read -ra deps <<<"$depends"
    for dep in "${deps[@]}"; do
        dep=${dep%%|*}
        read -r name op version <<<"${dep//[()]/ }"
        state=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null) || state=
        [ "$state" = installed ] || fail "dependency $name is not a package installed here"
        installed=$(dpkg-query -W -f='${Version}' "$name")
        if [ -n "${op:-}" ]; then
            dpkg --compare-versions "$installed" "$op" "$version" ||
                fail "dependency $dep not satisfied by $name $installed"
        fi
    done
}
