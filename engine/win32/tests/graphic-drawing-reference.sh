#!/bin/sh
# Writes graphic-drawing-reference.png, the picture graphic-drawing-win32-test expects
# (see reference-picture.sh). Run from this folder; the build tree is the
# first argument (default the release tree).
exec ./reference-picture.sh graphic-drawing KR_GRAPHIC_REFERENCE_OUT "$@"
