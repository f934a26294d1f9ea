// The pixel data an image exchanges with scripts: its stored file bytes, and
// its pixels at the control's size as alpha-red-green-blue bytes, alpha bytes
// or a mask of 0 and 255. The setters take whole pixels of whole rows as far
// as the bytes reach and leave the rest of the image as it shows.
#include <algorithm>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/runtime/stream.h"
#include "engine/script/keyword-table.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

// Cleared when the image's own data goes: the compression and its companions.
constexpr uint32_t kStoredDataFlags = 0x478000;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// The bitmap is freed when it goes out of scope.
struct OwnedBitmap {
  KrImageBitmap *bitmap = nullptr;
  ~OwnedBitmap() { KrImageFreeBitmap(bitmap); }
};

}  // namespace

// Run-length data of a palette of at most 8 colours gives its first plane.
bool KrImage::getTextData(__KrData *&r_data) {
  finishEditing();
  const uint8_t *bytes;
  uint32_t length;
  const KrCompressedBitmap *run_length = getRunLengthData(m_rep);
  if (!showsFile() && run_length != nullptr && run_length->data == nullptr && run_length->plane_count != 0 &&
      run_length->planes[0] != nullptr)
    return KrDataCreateWithBytes(run_length->planes[0], run_length->plane_sizes[0], r_data);
  if (m_rep == nullptr || showsFile() || !m_rep->getStoredBytes(bytes, length))
    return KrDataCopy(kKrEmptyData, r_data);
  return KrDataCreateWithBytes(bytes, length, r_data);
}

bool KrImage::setTextData(__KrData *data) {
  if (data == nullptr || KrDataIsEmpty(data)) {
    if (!showsFile()) {
      setFlag(false, kStoredDataFlags);
      setRep(nullptr);
    }
    return true;
  }
  KrMemoryStream stream(KrDataGetBytePtr(data), KrDataGetLength(data));
  KrPoint hot_spot = {m_x_hot, m_y_hot};
  KrAutoValue<__KrString> name;
  uint32_t width, height;
  if (!readImageData(stream, nullptr, hot_spot, name.out(), width, height)) return false;
  setHotSpot(hot_spot.x, hot_spot.y);
  applyRepSize();
  return true;
}

// Rows of the locked bitmap are copied into a buffer of the control's size;
// where the two differ the copy stays inside both and the rest stays 0.
bool KrImage::getPixelData(uint32_t property, __KrData *&r_data) {
  const KrRectangle rectangle = getRectangle();
  const uint32_t width = rectangle.width, height = rectangle.height;
  const uint32_t pixel_bytes = property == kKrPropertyImagedata ? 4 : 1;
  // A rectangle read from a file may ask for more than a buffer can hold.
  if (!KrImageBitmapSizeFits(width, height)) return false;
  KrAutoValue<__KrData> data;
  if (!KrDataCreateMutable(width * height * pixel_bytes, data.out())) return false;
  uint8_t *out = KrDataGetBytePtr(data.get());
  std::fill_n(out, size_t(width) * height * pixel_bytes, 0);
  KrImageBitmap *bitmap;
  if (m_rep != nullptr && width != 0 && height != 0 && lockBitmap(bitmap)) {
    const uint32_t rows = std::min(height, bitmap->height), columns = std::min(width, bitmap->width);
    for (uint32_t y = 0; y < rows; ++y) {
      const uint32_t *row = bitmap->pixels + size_t(y) * bitmap->stride / 4;
      uint8_t *to = out + size_t(y) * width * pixel_bytes;
      for (uint32_t x = 0; x < columns; ++x) {
        const uint32_t pixel = row[x];
        const uint8_t alpha = uint8_t(pixel >> 24);
        if (property == kKrPropertyImagedata) {
          to[x * 4] = alpha;
          to[x * 4 + 1] = uint8_t(pixel >> 16);
          to[x * 4 + 2] = uint8_t(pixel >> 8);
          to[x * 4 + 3] = uint8_t(pixel);
        } else {
          to[x] = property == kKrPropertyAlphadata ? alpha : alpha != 0 ? 255 : 0;
        }
      }
    }
    unlockBitmap(bitmap);
  }
  r_data = data.take();
  return true;
}

bool KrImage::setPixelData(uint32_t property, __KrData *data) {
  if (data == nullptr || KrDataIsEmpty(data)) return true;
  const KrRectangle rectangle = getRectangle();
  OwnedBitmap target;
  if (m_rep != nullptr) {
    if (!copyBitmap(target.bitmap)) return false;
  } else {
    if (!KrImageBitmapCreate(rectangle.width, rectangle.height, target.bitmap)) return false;
    KrImageBitmapFill(target.bitmap, kOpaqueBlack);
  }
  KrImageBitmap *bitmap = target.bitmap;
  if (bitmap->height == 0) return true;
  const uint32_t length = KrDataGetLength(data);
  const uint8_t *bytes = KrDataGetBytePtr(data);
  const bool colours = property == kKrPropertyImagedata;
  const uint32_t pixel_bytes = colours ? 4 : 1;
  // Only whole rows of the bytes count, and only as much of each as the
  // bitmap is wide.
  const uint32_t row_bytes = std::min(length / bitmap->height, bitmap->width * pixel_bytes);
  const uint32_t columns = row_bytes / pixel_bytes;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = bitmap->pixels + size_t(y) * bitmap->stride / 4;
    const uint8_t *from = bytes + size_t(y) * row_bytes;
    for (uint32_t x = 0; x < columns; ++x) {
      if (colours) {
        const uint8_t *pixel = from + x * 4;
        row[x] = (row[x] & 0xFF000000) | uint32_t(pixel[1]) << 16 | uint32_t(pixel[2]) << 8 | pixel[3];
      } else {
        const uint8_t alpha = property == kKrPropertyAlphadata ? from[x] : from[x] != 0 ? 255 : 0;
        row[x] = (row[x] & 0x00FFFFFF) | uint32_t(alpha) << 24;
      }
    }
  }
  KrImageBitmapCheckTransparency(bitmap);
  if (!setBitmap(bitmap)) return false;
  applyRepSize();
  return true;
}
