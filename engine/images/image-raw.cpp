// Raw pixel rows: no header, each pixel's four bytes in the order the export
// code names, rows top to bottom.
#include <vector>

#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"

namespace {

// The shift of each output byte's channel in a 0xAARRGGBB word.
struct RawOrder {
  uint32_t format;
  uint8_t shifts[4];
};
const RawOrder kRawOrders[] = {
    {kKrImageExportRawARGB, {24, 16, 8, 0}},
    {kKrImageExportRawABGR, {24, 0, 8, 16}},
    {kKrImageExportRawRGBA, {16, 8, 0, 24}},
    {kKrImageExportRawBGRA, {0, 8, 16, 24}},
};

}  // namespace

bool KrImageBitmapExportRaw(const KrImageBitmap *bitmap, uint32_t format, KrStream &stream, uint32_t &r_byte_count) {
  const RawOrder *order = nullptr;
  for (const RawOrder &candidate : kRawOrders) {
    if (candidate.format == format) order = &candidate;
  }
  if (order == nullptr) return false;
  std::vector<uint8_t> row(size_t(bitmap->width) * 4);
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *pixels = reinterpret_cast<const uint32_t *>(reinterpret_cast<const uint8_t *>(bitmap->pixels) +
                                                                size_t(y) * bitmap->stride);
    uint8_t *out = row.data();
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      for (uint8_t shift : order->shifts) *out++ = uint8_t(pixels[x] >> shift);
    }
    if (!row.empty() && KrStreamWriteItems(row.data(), 1, uint32_t(row.size()), &stream) != kKrIOStatusSuccess)
      return false;
  }
  r_byte_count = bitmap->width * 4 * bitmap->height;
  return true;
}
