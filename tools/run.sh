#!/usr/bin/env bash
# Builds the installer program and the packer, packs the example installer
# project (examples/installer) into build/example-installer/ and runs it
# under wine, installing into a fresh folder: the one given (it must not
# exist yet), else a new one in build/. On a desktop (DISPLAY set) it shows
# its window and installs when its button is clicked; without a display, or
# with KR_HEADLESS set, it runs headless under a virtual X server. It prints
# the installer's exit code.
set -euo pipefail
if [ $# -gt 1 ]; then
  echo "usage: tools/run.sh [NEW-FOLDER]" >&2
  exit 2
fi
target=""
if [ $# -eq 1 ]; then
  case "$1" in
    /*) target="$1" ;;
    *) target="$PWD/$1" ;;
  esac
  if [ -e "$target" ]; then
    echo "tools/run.sh: $1 exists already; name a new folder" >&2
    exit 2
  fi
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh
export PATH="/usr/lib/wine:$PATH"
cmake --preset release >/dev/null
cmake --build --preset release --target kr-installer kr-pack

packed="$PWD/build/example-installer"
rm -rf "$packed"
mkdir -p "$packed"
build/engine/installer/packer/kr-pack examples/installer/project examples/installer/payload \
  "$packed/installer" --winelib build/engine/installer/program/kr-installer.exe.so

if [ -n "$target" ]; then
  mkdir -p "$target"
else
  target=$(mktemp -d "$PWD/build/example-install.XXXXXX")
fi

export WINEPREFIX="$PWD/build/wineprefix"
[ -d "$WINEPREFIX/drive_c" ] || tools/wine-run --setup
status=0
if [ -n "${DISPLAY:-}" ] && [ -z "${KR_HEADLESS:-}" ]; then
  # A desktop: the installer shows its page, and a click on "Install"
  # installs.
  echo "installing into $target: click Install in the window \"Example Installer\""
  tools/wine-run --on-display "$packed/installer.exe.so" "$target" || status=$?
else
  echo "no display (or KR_HEADLESS set): installing into $target headless"
  tools/wine-run "$packed/installer.exe.so" -ui "$target" || status=$?
fi
echo "the installer exited with $status"
exit "$status"
