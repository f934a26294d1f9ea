// What the representation files share among themselves.
#pragma once

#include <cstdint>

#include "engine/objects/image-rep.h"

// The drawing of a vector representation played into a new bitmap of the
// size (not premultiplied); false when it has no size or memory runs out.
[[nodiscard]] bool KrImageRepRenderDrawingBitmap(KrImageRep *rep, uint32_t width, uint32_t height,
                                                 KrImageBitmap *&r_bitmap);
