#!/bin/sh
# Makes stack-reference.png, the picture stack-reference-test expects of
# its stack, with ImageMagick alone: the card's back colour, then each
# control in layer order, the half-transparent one at the opacity its blend
# level of 50 gives (127 of 255), the clipped one only inside its clip.
# Run once from this folder; the output is checked in.
set -e
/usr/bin/convert -size 64x48 'xc:#3366cc' +antialias \
  -fill '#e0e0e0' -draw 'rectangle 4,4 33,23' \
  -fill none -stroke '#202020' -strokewidth 1 -draw 'rectangle 4,4 33,23' \
  -stroke none -fill 'rgba(204,32,32,0.498)' -draw 'rectangle 24,14 47,31' \
  -fill '#20a040' -draw 'rectangle 36,2 45,11' \
  -fill '#f0c000' -draw 'rectangle 42,6 57,17' \
  -fill '#ffffff' -draw 'rectangle 6,34 21,39' \
  -define png:color-type=2 PNG24:stack-reference.png
