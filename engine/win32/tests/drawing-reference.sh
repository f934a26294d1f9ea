#!/bin/sh
# Writes NAME-drawing-reference.png, the picture NAME-drawing-win32-test
# expects (NAME is button or group), from the test's own window: run with
# KR_DRAWING_REFERENCE_OUT set, the test prints what the window shows as
# rows of hex words instead of comparing it, and python's zlib packs them
# into an 8-bit RGB PNG with unfiltered rows (what the test reads). Check the
# new picture by eye (at 8x zoom) before checking it in. Run from this
# folder; the build tree is the second argument (default the release tree).
set -e
name=${1:?usage: drawing-reference.sh button|group [build-tree]}
build=$(cd "${2:-../../../build}" && pwd)
KR_DRAWING_REFERENCE_OUT=1 ctest --test-dir "$build" -R "^$name-drawing-win32-test\$" -V |
  python3 -c '
import re, struct, sys, zlib
out = sys.argv[1] + "-drawing-reference.png"
rows = [line.split()[1:] for line in (re.sub(r"^\d+: ", "", l) for l in sys.stdin) if line.startswith("pixels ")]
if not rows:
    sys.exit("no pixels in the test output")
width, height = len(rows[0]), len(rows)
raw = b"".join(b"\0" + b"".join(bytes.fromhex(word) for word in row) for row in rows)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(out, "wb").write(png)
print("wrote %s, %d x %d" % (out, width, height))
' "$name"
