#!/usr/bin/env bash
# Builds the installer program and runs it under a virtual X server and wine;
# arguments go to the program. It prints the program's exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export PATH="/usr/lib/wine:$PATH"
cmake --preset release >/dev/null
cmake --build --preset release --target kr-installer
export WINEPREFIX="$PWD/build/wineprefix"
[ -d "$WINEPREFIX/drive_c" ] || tools/wine-run --setup
status=0
tools/wine-run build/engine/installer/program/kr-installer.exe.so "$@" || status=$?
echo "kr-installer exited with $status"
exit "$status"
