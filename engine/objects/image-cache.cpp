// The image cache's bookkeeping and the paint tools' start-up. A paint
// tool's shape is an image of the loaded stacks, looked up by its id; the
// tool stamps that image's first frame with its hot spot on the pointer.
#include "engine/objects/image-cache.h"

#include <iterator>

#include "engine/objects/dispatch.h"
#include "engine/objects/image.h"
#include "engine/runtime/engine-globals.h"
#include "graphics/image.h"

namespace {

constexpr uint32_t kDefaultImageCacheLimit = 268435456;

struct PaintTool {
  uint32_t tool;
  uint32_t image_id;
};
// Brush, eraser and spray, each with the id of the image that shapes it.
constexpr PaintTool kPaintTools[] = {{2, 108}, {7, 102}, {25, 134}};

KrPaintShape s_shapes[std::size(kPaintTools)];

}  // namespace

void KrImageCacheReset() {
  KrImageCacheUsage = 0;
  KrImageCacheLimit = kDefaultImageCacheLimit;
}

void KrPaintShapesInitialize() {
  KrPaintShapesFinalize();
  if (KrTheDispatcher == nullptr) return;
  for (size_t index = 0; index < std::size(kPaintTools); ++index) {
    KrObject *found = KrTheDispatcher->findObjectInStacks(kKrObjectTypeImage, kPaintTools[index].image_id);
    if (found == nullptr || found->getType() != kKrObjectTypeImage) continue;
    auto *image = static_cast<KrImage *>(found);
    KrGImage *pixels;
    if (!image->getFirstFrameImage(pixels)) continue;
    s_shapes[index] = {pixels, image->getXHot(), image->getYHot()};
  }
}

void KrPaintShapesFinalize() {
  for (KrPaintShape &shape : s_shapes) {
    KrGImageRelease(shape.image);
    shape = {};
  }
}

const KrPaintShape *KrPaintShapeForTool(uint32_t tool) {
  for (size_t index = 0; index < std::size(kPaintTools); ++index)
    if (kPaintTools[index].tool == tool) return &s_shapes[index];
  return nullptr;
}
