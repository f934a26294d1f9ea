#!/bin/sh
# Writes button-drawing-reference.png, the picture button-drawing-win32-test expects
# (see reference-picture.sh). Run from this folder; the build tree is the
# first argument (default the release tree).
exec ./reference-picture.sh button-drawing KR_BUTTON_REFERENCE_OUT "$@"
