#!/usr/bin/env bash
# Builds everything from scratch-safe build folders and runs every test: the
# optimised build (native tests and those under wine), then the native tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz
# target for a bounded time over its seeds. Each stage runs whatever became
# of the one before, and the last line says how each of them ended; the exit
# code is 0 only when all three passed. The presets make every compiler
# warning an error, so a warning in any of the three trees fails its stage.
# With KR_TEST_FREE_TREES=1 (as CI runs it) the release and sanitizer trees
# are removed once their tests have run, so that the three never fill the
# disk together.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export PATH="/usr/lib/wine:$PATH"

build_and_test() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && ctest --preset "$1"
}

verdicts=()
failed=0
# stage NAME COMMAND...: runs the command and keeps its verdict.
stage() {
  local name=$1
  shift
  if "$@"; then
    verdicts+=("$name passed")
  else
    verdicts+=("$name FAILED")
    failed=1
  fi
}

# free_tree FOLDER: removes a finished stage's build folder when asked to.
free_tree() {
  if [[ ${KR_TEST_FREE_TREES:-0} == 1 ]]; then
    rm -rf "$1"
  fi
}

stage "release with wine" build_and_test release
free_tree build
stage "sanitizers" build_and_test asan
free_tree build-asan
stage "fuzzing" tools/fuzz.sh
summary=$(printf '%s, ' "${verdicts[@]}")
echo "tools/test.sh: ${summary%, }"
exit "$failed"
