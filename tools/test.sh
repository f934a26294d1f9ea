#!/usr/bin/env bash
# Builds everything from scratch-safe build folders and runs every test: the
# optimised build (native tests and those under wine), then the native tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz
# target for a bounded time over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export PATH="/usr/lib/wine:$PATH"
for preset in release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
tools/fuzz.sh
