// Pixels of a graphics-library image drawn through a transform into a bitmap
// of their own: how an image's frame becomes the bitmap of its rotated or
// resized look.
#pragma once

#include "graphics/geometry.h"
#include "graphics/image.h"

struct KrImageBitmap;

// A new bitmap (premultiplied) of the image drawn through the transform with
// the filter. With a size the transform is followed by the scale that takes
// the transformed bounds to it; without one the bitmap is the size of those
// bounds, rounded up. False, with nothing made, for an empty result or when
// memory runs out.
[[nodiscard]] bool KrGImageRenderToBitmap(KrGImage *image, KrGAffineTransform transform, int32_t filter,
                                          const KrGSize *size_or_null, KrImageBitmap *&r_bitmap);
