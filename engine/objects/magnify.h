// The state of the magnified view, one for the process as one image is
// magnified at a time: the image, the open magnifier, the view rectangle
// (image coordinates and image pixels) and the outlines' timers.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "foundation/foundation.h"

class KrImage;
class KrMagnifier;

// The magnified image and the open magnifier; null for none (or gone).
KrImage *KrMagnifiedImage();
KrMagnifier *KrOpenMagnifier();
void KrSetOpenMagnifier(KrMagnifier *magnifier);
// The view: left and top in the image, width and height in its pixels.
KrRectangle KrMagnifyView();
// Each image pixel shows as zoom x zoom pixels of the magnifier.
uint16_t KrMagnifyZoom();

// The view dragged on the image by the band of its outline: a press of the
// magnified image inside the band (card coordinates) starts the drag and
// answers true; moves carry the view, kept inside the part of the image
// on its card, while the drag lasts; the release ends it. Each answers
// whether the event was the drag's.
bool KrMagnifyViewPress(KrImage *image, int16_t x, int16_t y);
bool KrMagnifyViewDrag(KrImage *image, int16_t x, int16_t y);
bool KrMagnifyViewRelease(KrImage *image);

// The image's own timers of the outlines: "internal" steps the selection's
// while it shows, "internal2" the view's while the image is magnified.
// False for any other message, which the image handles as before.
bool KrImageOutlineTimer(KrImage *image, __KrName *name);
