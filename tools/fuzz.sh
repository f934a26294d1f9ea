#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/, clang) and runs each over its
# seeds for KR_FUZZ_SECONDS (20) seconds, KR_FUZZ_JOBS (4) at a time. A crash,
# leak, timeout or running out of memory (one allocation above 512 MiB or
# 2 GiB in all) fails the run and keeps the input in build-fuzz/fuzz-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KR_FUZZ_SECONDS:-20}
jobs=${KR_FUZZ_JOBS:-4}
run=build-fuzz/fuzz-run

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
rm -rf "$run"
mkdir -p "$run/corpus" "$run/logs" "$run/artifacts"
fuzz/make-seeds build-fuzz/fuzz/fuzz-seeds "$run/seeds"

one() {
  local target=$1 name
  name=$(basename "$target")
  # New inputs go to a corpus of this run's own, never into the seeds.
  mkdir -p "$run/corpus/$name" "$run/seeds/$name"
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$run/artifacts/$name-" \
    "$run/corpus/$name" "$run/seeds/$name" >"$run/logs/$name.log" 2>&1; then
    echo "fuzz: $name passed ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$run/logs/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $name FAILED; its log follows, the input is kept in $run/artifacts/"
    tail -n 60 "$run/logs/$name.log"
    return 1
  fi
}
export -f one
export run seconds
find build-fuzz/fuzz -maxdepth 1 -name '*-fuzz' -type f -perm -u+x | sort |
  xargs -P "$jobs" -I{} bash -c 'one {}'
