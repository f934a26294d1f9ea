// The palette image, its expansion to a bitmap, and the exact palette of a
// bitmap with few enough colours.
#include "engine/images/image-indexed.h"

#include <cstring>

#include "foundation/memory.h"

// Makes, frees and converts images of one palette index per pixel. A new image has room for 256
// palette entries but uses none; the exact conversion appends one for each new colour it meets,
// looking opaque colours up in a ColorHash and giving all alpha-0 pixels one shared entry.
// KrImageIndexedToBitmap goes the other way. The transparent index doubles as a flag: it counts
// only while it is below color_count.
bool KrImageIndexedCreate(uint32_t width, uint32_t height, KrImageIndexed *&r_indexed) {
  // The same bound as a bitmap of the size, so that any indexed image can be
  // expanded again.
  if (!KrImageBitmapSizeFits(width, height)) return false;
  KrImageIndexed *indexed;
  if (!KrMemoryNew(indexed)) return false;
  void *pixels = nullptr;
  const size_t bytes = size_t(width) * height;
  // An image without area keeps null pixels and still succeeds. The block is not yet in the
  // record, so a failed palette has to release it separately.
  if ((bytes != 0 && !KrMemoryAllocate(bytes, pixels)) || !KrMemoryNewArray(256, indexed->palette)) {
    KrMemoryDeallocate(pixels);
    KrMemoryDelete(indexed);
    return false;
  }
  if (bytes != 0) std::memset(pixels, 0, bytes);
  indexed->width = width;
  indexed->height = height;
  indexed->stride = width;
  indexed->pixels = static_cast<uint8_t *>(pixels);
  // No byte can hold 256 and color_count never passes it, so this value can neither match a pixel
  // nor count as transparency.
  indexed->transparent_index = 256;
  r_indexed = indexed;
  return true;
}

void KrImageFreeIndexed(KrImageIndexed *indexed) {
  if (indexed == nullptr) return;
  KrMemoryDeallocate(indexed->pixels);
  KrMemoryDeleteArray(indexed->palette);
  KrMemoryDelete(indexed);
}

bool KrImageIndexedHasTransparency(const KrImageIndexed *indexed) {
  return indexed->transparent_index < indexed->color_count;
}

bool KrImageIndexedAddTransparent(KrImageIndexed *indexed) {
  if (KrImageIndexedHasTransparency(indexed)) return true;
  if (indexed->color_count == 256) return false;
  indexed->palette[indexed->color_count] = KrColor{0xFFFF, 0xFFFF, 0xFFFF};
  // The old count becomes the new entry's index: with 5 colours the entry is 5 and the count 6.
  indexed->transparent_index = indexed->color_count++;
  return true;
}

bool KrImageIndexedToBitmap(const KrImageIndexed *indexed, KrImageBitmap *&r_bitmap) {
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(indexed->width, indexed->height, bitmap)) return false;
  for (uint32_t y = 0; y < indexed->height; ++y) {
    const uint8_t *indexes = indexed->pixels + size_t(y) * indexed->stride;
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < indexed->width; ++x) {
      const uint32_t index = indexes[x];
      // Tested before the palette lookup, so the white stored in the transparent entry never
      // reaches the bitmap.
      if (index == indexed->transparent_index) {
        row[x] = 0;
        bitmap->has_transparency = true;
        continue;
      }
      const KrColor &color = indexed->palette[index];
      row[x] = 0xFF000000 | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
    }
  }
  r_bitmap = bitmap;
  return true;
}

namespace {

// A hash of at most 256 colours over 719 buckets; the nodes live in a fixed
// pool, so the attempt allocates nothing beyond the indexed image.
class ColorHash {
 public:
  // Bytes of 0xFF make every head -1, the end of a chain.
  ColorHash() { std::memset(m_heads, 0xFF, sizeof m_heads); }
  int32_t find(uint32_t pixel) const {
    for (int16_t node = m_heads[pixel % kBuckets]; node >= 0; node = m_nodes[node].next) {
      if (m_nodes[node].pixel == pixel) return m_nodes[node].index;
    }
    return -1;
  }
  // Checks neither for duplicates nor for a full pool: the caller must call find first and add at
  // most 256 colours. The new node becomes the head of its bucket's chain.
  void add(uint32_t pixel, uint16_t index) {
    Node &node = m_nodes[m_used];
    node.pixel = pixel;
    node.index = index;
    node.next = m_heads[pixel % kBuckets];
    m_heads[pixel % kBuckets] = int16_t(m_used++);
  }

 private:
  static constexpr uint32_t kBuckets = 719;
  struct Node {
    uint32_t pixel;
    uint16_t index;
    int16_t next;
  };
  int16_t m_heads[kBuckets];
  Node m_nodes[256];
  uint32_t m_used = 0;
};

}  // namespace

bool KrImageBitmapToIndexedExact(const KrImageBitmap *bitmap, KrImageIndexed *&r_indexed) {
  if (bitmap == nullptr) return false;
  KrImageIndexed *indexed;
  if (!KrImageIndexedCreate(bitmap->width, bitmap->height, indexed)) return false;
  ColorHash hash;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    uint8_t *indexes = indexed->pixels + size_t(y) * indexed->stride;
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t pixel = row[x];
      const uint32_t alpha = pixel >> 24;
      bool fits = true;
      if (alpha == 0) {
        // The transparent entry takes one of the 256 places: 255 opaque colours and transparency
        // fit, 256 and transparency do not.
        fits = KrImageIndexedAddTransparent(indexed);
        indexes[x] = uint8_t(indexed->transparent_index);
      } else if (alpha != 255) {
        // A palette entry has no alpha, so a single pixel with alpha 1 to 254 ends the attempt.
        fits = false;
      } else {
        int32_t index = hash.find(pixel);
        if (index < 0 && indexed->color_count < 256) {
          index = int32_t(indexed->color_count++);
          // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
          // The shift by 8 in KrImageIndexedToBitmap then gives back the exact byte.
          indexed->palette[index] = KrColor{uint16_t(((pixel >> 16) & 0xFF) * 257),
                                            uint16_t(((pixel >> 8) & 0xFF) * 257), uint16_t((pixel & 0xFF) * 257)};
          hash.add(pixel, uint16_t(index));
        }
        fits = index >= 0;
        indexes[x] = uint8_t(index);
      }
      // The index just stored may be meaningless when the pixel did not fit, but the whole image
      // is dropped and r_indexed stays untouched.
      if (!fits) {
        KrImageFreeIndexed(indexed);
        return false;
      }
    }
  }
  r_indexed = indexed;
  return true;
}
