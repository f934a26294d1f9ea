#!/bin/sh
# Writes NAME-reference.png, the picture NAME-win32-test expects, from the
# test's own window: run with the test's VARIABLE set, the test prints what
# the window shows as rows of hex words instead of comparing it, and
# python's zlib packs them into an 8-bit RGB PNG with unfiltered rows (what
# the test reads). Check the new picture by eye (at 8x zoom) before checking
# it in. Run from this folder as: reference-picture.sh NAME VARIABLE [BUILD]
# (the build tree defaults to the release tree).
set -e
name=$1
variable=$2
build=$(cd "${3:-../../../build}" && pwd)
env "$variable=1" ctest --test-dir "$build" -R "^$name-win32-test\$" -V |
  python3 -c '
import re, struct, sys, zlib
rows = [line.split()[1:] for line in (re.sub(r"^\d+: ", "", l) for l in sys.stdin) if line.startswith("pixels ")]
if not rows:
    sys.exit("no pixels in the test output")
width, height = len(rows[0]), len(rows)
raw = b"".join(b"\0" + b"".join(bytes.fromhex(word) for word in row) for row in rows)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(sys.argv[1] + "-reference.png", "wb").write(png)
print("wrote %s-reference.png, %d x %d" % (sys.argv[1], width, height))
' "$name"
