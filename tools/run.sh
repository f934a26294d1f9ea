#!/usr/bin/env bash
# Builds the program and runs its main job. Until the installer exists, that
# is the Win32 smoke program, under a virtual X server and wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export PATH="/usr/lib/wine:$PATH"
cmake --preset release >/dev/null
cmake --build --preset release --target win32-smoke
export WINEPREFIX="$PWD/build/wineprefix"
[ -d "$WINEPREFIX/drive_c" ] || tools/wine-run --setup
exec tools/wine-run build/engine/win32/tests/win32-smoke.exe.so
