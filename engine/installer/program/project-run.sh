#!/bin/sh
# Runs the installer program with a project side file of its own: a link to
# (or copy of) the program named setup.exe.so in a fresh case folder, beside
# setup.exe.dat made by make-capsule.py from the capsule arguments (none
# for --no-side-file), run under wine headless, or with its windows on the
# virtual display when KR_PROJECT_WINDOWS is 1.
#   project-run.sh PROGRAM.exe.so CASE-FOLDER EXPECT EXIT CAPSULE-ARGUMENT...
set -eu
interface=-ui
[ "${KR_PROJECT_WINDOWS:-0}" != 1 ] || interface=
program=$1 folder=$2 expect=$3 code=$4
shift 4
here=$(dirname "$0")
rm -rf "$folder"
mkdir -p "$folder"
ln -f "$program" "$folder/setup.exe.so" 2>/dev/null || cp "$program" "$folder/setup.exe.so"
[ "$*" = --no-side-file ] || python3 "$here/../tests/make-capsule.py" "$folder/setup.exe.dat" "$@"
exec "$here/../../../tools/wine-run" --expect "$expect" --exit "$code" "$folder/setup.exe.so" $interface
