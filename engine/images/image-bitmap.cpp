// The bitmap's allocation and its primitives.
#include "engine/images/image-bitmap.h"

#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

// The largest pixel block a bitmap takes: beyond it the size is refused
// before anything is allocated.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 31;

}  // namespace

bool KrImageBitmapCreate(uint32_t width, uint32_t height, KrImageBitmap *&r_bitmap) {
  const uint64_t bytes = uint64_t(width) * height * 4;
  if (bytes > kMaxPixelBytes) {
    KrErrorThrowOutOfMemory();
    return false;
  }
  KrImageBitmap *bitmap;
  if (!KrMemoryNew(bitmap)) return false;
  void *pixels = nullptr;
  if (bytes != 0 && !KrMemoryAllocate(size_t(bytes), pixels)) {
    KrMemoryDelete(bitmap);
    return false;
  }
  bitmap->width = width;
  bitmap->height = height;
  bitmap->stride = width * 4;
  bitmap->pixels = static_cast<uint32_t *>(pixels);
  r_bitmap = bitmap;
  return true;
}

void KrImageFreeBitmap(KrImageBitmap *bitmap) {
  if (bitmap == nullptr) return;
  KrMemoryDeallocate(bitmap->pixels);
  KrMemoryDelete(bitmap);
}
