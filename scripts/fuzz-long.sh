#!/usr/bin/env bash
# The long fuzz run, outside CI: every fuzz target (or those named) for SECONDS each
# (default 600), all at once, one process per target, each from its committed seeds.
# usage: scripts/fuzz-long.sh BUILD_DIR [SECONDS] [OUT_DIR] [TARGET...]
#   BUILD_DIR  a fuzz build (CC=clang CXX=clang++ cmake -DFUZZ=ON ...)
#   OUT_DIR    default BUILD_DIR/fuzz-long; per target: corpus/, log and crash inputs
# Each target's -max_len comes from fuzz/max_len.txt. Prints a table of the figures
# (executions, coverage, corpus, crashes) and writes it to OUT_DIR/summary.md. Exit status
# 1 when any target failed. fuzz_fetch_receive binds 127.0.5.1:161 (root), so only one
# run of it can go at a time.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-600}
out=${3:-$build/fuzz-long}
shift $(($# < 3 ? $# : 3))
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A target's -max_len from the table in fuzz/max_len.txt (nothing when it is not listed).
max_len_of() {
  awk -v target="$1" '$1 == target { print "-max_len=" $2 }' "$root/fuzz/max_len.txt"
}

targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("$build/fuzz/$name"); done
else
  for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
  done
fi

pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  dir="$out/$name"
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$dir/corpus/"
  (start=$(date +%s); set +e
   cd "$dir" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     $(max_len_of "$name") -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" \
     >"$dir/log" 2>&1
   echo $? >"$dir/status"; echo $(($(date +%s) - start)) >"$dir/seconds") &
  pids+=($!)
done
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, logs in $out"
for pid in "${pids[@]}"; do wait "$pid" || true; done

summary="$out/summary.md"
{
  echo "| target | seconds | executions | exec/s | coverage (edges) | features | corpus |" \
       "peak RSS MB | crashes | status |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
} >"$summary"
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  dir="$out/$name"
  log="$dir/log"
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "$dir/corpus" -type f | wc -l)
  crashes=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
              -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  status=$(cat "$dir/status" 2>/dev/null || echo "?")
  runs=$(stat number_of_executed_units)
  took=$(cat "$dir/seconds" 2>/dev/null || echo "?")
  rate=$(stat average_exec_per_sec)
  [ "$status" = 0 ] || failed=1
  echo "| $name | $took | ${runs:-?} | ${rate:-?} | ${cov:-?} | ${ft:-?} | $corpus |" \
       "$(stat peak_rss_mb) | $crashes | $status |" >>"$summary"
done
cat "$summary"
exit $failed
