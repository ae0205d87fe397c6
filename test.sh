#!/usr/bin/env bash
# Builds twice (release with -Werror, and AddressSanitizer + UndefinedBehaviorSanitizer),
# runs the suite on both, then runs every fuzz target for a bounded time.
#
# Each check runs once per run where one tree is enough: tests labelled release-tree run
# in the release tree only, tests labelled sanitizer-tree in the sanitizer tree only, all
# others in both (tests/README.md). The release tree is configured for prefix /usr, so
# that the package test packages it as it is instead of building the project again.
# Where network namespaces are permitted (root), the two trees' tests run at the same
# time, each in a namespace of its own (their agents use the same loopback addresses),
# while the fuzz build is made; otherwise one after the other.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
# Many tests mostly wait (time-outs, agents), so run more of them at once than there are cores.
tests_at_once=$(( jobs > 8 ? jobs : 8 ))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

phase() { echo "== $* ($(date +%T), ${SECONDS}s)"; }

phase "release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DWERROR=ON \
    -DBUILD_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs"

phase "sanitizer build"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DWERROR=ON -DSANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"

release_tests=(ctest --test-dir build/release --output-on-failure -j"$tests_at_once"
               -LE sanitizer-tree)
sanitizer_tests=(ctest --test-dir build/sanitize --output-on-failure -j"$tests_at_once"
                 -LE release-tree)
fuzz_build() {
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
        -DWERROR=ON >/dev/null
    cmake --build build/fuzz -j"$jobs"
}

if unshare --net -- true 2>/dev/null; then
    phase "tests of both trees, and the fuzz build, at the same time"
    scripts/offline.sh "${release_tests[@]}" >"$logs/release" 2>&1 &
    release=$!
    scripts/offline.sh "${sanitizer_tests[@]}" >"$logs/sanitize" 2>&1 &
    sanitize=$!
    fuzz_build >"$logs/fuzz" 2>&1 &
    fuzz=$!
    failed=0
    for part in release sanitize fuzz; do
        wait "${!part}" || failed=1
        phase "$part part done"
        cat "$logs/$part"
    done
    [ $failed -eq 0 ] || { echo "FAILED (see above)"; exit 1; }
else
    phase "release tests"
    "${release_tests[@]}"
    phase "sanitizer tests"
    "${sanitizer_tests[@]}"
    phase "fuzz build"
    fuzz_build
fi

phase "fuzzers"
scripts/run-fuzzers.sh build/fuzz
phase "done"
echo "all tests and fuzz runs passed"
