// The stored form's allocation, copy and release.
#include "engine/images/image-compressed.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

// A copy of size bytes, or null for an empty block.
bool CopyBlock(const void *block, size_t size, void *&r_copy) {
  // r_copy is cleared before the tests, so the two paths that allocate nothing still answer true
  // with a null copy.
  r_copy = nullptr;
  return size == 0 || block == nullptr || KrMemoryAllocateCopy(block, size, r_copy);
}

}  // namespace

// Only the compression is written here. KrCompressedBitmapFree tests and releases the pointer
// fields, so they have to come from KrMemoryNew as null.
bool KrCompressedBitmapCreate(uint32_t compression, KrCompressedBitmap *&r_bitmap) {
  KrCompressedBitmap *bitmap;
  if (!KrMemoryNew(bitmap)) return false;
  bitmap->compression = compression;
  r_bitmap = bitmap;
  return true;
}

bool KrCompressedBitmapCopy(const KrCompressedBitmap *bitmap, KrCompressedBitmap *&r_copy) {
  KrCompressedBitmap *copy;
  if (!KrCompressedBitmapCreate(bitmap->compression, copy)) return false;
  // The sizes and counts go in before any block, because KrCompressedBitmapFree walks the planes
  // by plane_count when a later step fails.
  copy->width = bitmap->width;
  copy->height = bitmap->height;
  copy->depth = bitmap->depth;
  copy->color_count = bitmap->color_count;
  copy->data_size = bitmap->data_size;
  copy->mask_size = bitmap->mask_size;
  copy->plane_count = bitmap->plane_count;
  void *data = nullptr, *mask = nullptr, *colors = nullptr;
  // The chain stops at the first failure, which leaves the pointers after it null.
  bool copied = CopyBlock(bitmap->data, bitmap->data_size, data) &&
                CopyBlock(bitmap->mask, bitmap->mask_size, mask) &&
                CopyBlock(bitmap->colors, size_t(bitmap->color_count) * sizeof(KrColor), colors);
  // The pointers are stored even after a failure, so that the free below releases the blocks
  // already made.
  copy->data = static_cast<uint8_t *>(data);
  copy->mask = static_cast<uint8_t *>(mask);
  copy->colors = static_cast<KrColor *>(colors);
  if (copied && bitmap->planes != nullptr) {
    copied = KrMemoryNewArray(bitmap->plane_count, copy->planes) &&
             KrMemoryNewArray(bitmap->plane_count, copy->plane_sizes);
    // A failure ends the loop early. The free still visits plane_count entries, so those not
    // reached must be null from KrMemoryNewArray.
    for (uint32_t index = 0; copied && index < bitmap->plane_count; ++index) {
      void *plane;
      copied = CopyBlock(bitmap->planes[index], bitmap->plane_sizes[index], plane);
      copy->planes[index] = static_cast<uint8_t *>(plane);
      if (copied) copy->plane_sizes[index] = bitmap->plane_sizes[index];
    }
  }
  if (!copied) {
    KrCompressedBitmapFree(copy);
    return false;
  }
  r_copy = copy;
  return true;
}

void KrCompressedBitmapFree(KrCompressedBitmap *bitmap) {
  if (bitmap == nullptr) return;
  // The planes go before the array that holds their pointers. Without that array, plane_count is
  // not used at all.
  if (bitmap->planes != nullptr) {
    for (uint32_t index = 0; index < bitmap->plane_count; ++index) KrMemoryDeallocate(bitmap->planes[index]);
  }
  KrMemoryDeleteArray(bitmap->planes);
  KrMemoryDeleteArray(bitmap->plane_sizes);
  KrMemoryDeallocate(bitmap->data);
  KrMemoryDeallocate(bitmap->colors);
  KrMemoryDeallocate(bitmap->mask);
  KrMemoryDelete(bitmap);
}
