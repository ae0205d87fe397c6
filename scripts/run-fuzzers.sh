#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build from its committed seeds for a bounded time, as
# many at once as there are processors (FUZZ_JOBS sets another number); each target keeps
# its whole time, and the reports come out in target order.
# usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET]
# FUZZ_SECONDS sets the default time per target (8 s); FUZZ_SECONDS_<target> (for example
# FUZZ_SECONDS_fuzz_shell=20) sets one target's own. Each target's -max_len comes from
# fuzz/max_len.txt.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-${FUZZ_SECONDS:-8}}
root=$(cd "$(dirname "$0")/.." && pwd)
at_once=${FUZZ_JOBS:-$(nproc)}
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

# A target's -max_len from the table in fuzz/max_len.txt (nothing when it is not listed).
max_len_of() {
  awk -v target="$1" '$1 == target { print "-max_len=" $2 }' "$root/fuzz/max_len.txt"
}

# One target: its report goes to $reports/NAME.out, its verdict to $reports/NAME.status.
fuzz_one() {
  local target=$1 name budget own work seeds
  name=$(basename "$target")
  own="FUZZ_SECONDS_$name"
  budget=${!own:-$seconds}
  work=$(mktemp -d)
  mkdir "$work/corpus"
  seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/corpus/"
  {
    echo "== $name: ${budget}s"
    # The committed seeds stay as they are: new inputs go to a scratch folder.
    if ! (cd "$work" && "$target" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 \
            $(max_len_of "$name") -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1); then
      tail -n 60 "$work/log"
      # The input that failed is kept for reproducing it: TARGET FILE runs it once.
      mkdir -p "$build/fuzz-failures/$name"
      cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work/log" \
        "$build/fuzz-failures/$name/" 2>/dev/null || true
      echo "FUZZ FAILED: $name (inputs kept in $build/fuzz-failures/$name)"
      echo 1 >"$reports/$name.status"
    else
      { grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true; } | tr '\n' ' '; echo
      echo 0 >"$reports/$name.status"
    fi
  } >"$reports/$name.out"
  rm -rf "$work"
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait || true

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  cat "$reports/$name.out" 2>/dev/null || echo "FUZZ FAILED: $name (no report)"
  [ "$(cat "$reports/$name.status" 2>/dev/null)" = 0 ] || status=1
done
exit $status
