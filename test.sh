#!/usr/bin/env bash
# Builds twice (release with -Werror, and AddressSanitizer + UndefinedBehaviorSanitizer),
# runs the whole suite on both, then runs every fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
# Many tests mostly wait (time-outs, agents), so run more of them at once than there are cores.
tests_at_once=$(( jobs > 8 ? jobs : 8 ))

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWERROR=ON -DBUILD_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$tests_at_once"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DWERROR=ON -DSANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$tests_at_once"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null
cmake --build build/fuzz -j"$jobs"
scripts/run-fuzzers.sh build/fuzz
echo "all tests and fuzz runs passed"
