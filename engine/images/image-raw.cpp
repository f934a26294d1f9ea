// Raw pixel rows without a header: each pixel's four bytes in the order the
// export code names, or packed palette indexes; rows top to bottom.
#include <algorithm>
#include <vector>

#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"

namespace {

// The shift of each output byte's channel in a 0xAARRGGBB word.
struct RawOrder {
  uint32_t format;
  // Shifts stand in output order: with {16, 8, 0, 24} the word 0xFF102030 goes out as the bytes 10
  // 20 30 FF, whatever the machine's byte order.
  uint8_t shifts[4];
};
const RawOrder kRawOrders[] = {
    {kKrImageExportRawARGB, {24, 16, 8, 0}},
    {kKrImageExportRawABGR, {24, 0, 8, 16}},
    {kKrImageExportRawRGBA, {16, 8, 0, 24}},
    {kKrImageExportRawBGRA, {0, 8, 16, 24}},
};

}  // namespace

// An unlisted format fails before anything is written. A failed write can leave earlier rows in
// the stream, and r_byte_count is set only on success.
bool KrImageBitmapExportRaw(const KrImageBitmap *bitmap, uint32_t format, KrStream &stream, uint32_t &r_byte_count) {
  const RawOrder *order = nullptr;
  for (const RawOrder &candidate : kRawOrders) {
    if (candidate.format == format) order = &candidate;
  }
  if (order == nullptr) return false;
  std::vector<uint8_t> row(size_t(bitmap->width) * 4);
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *pixels = KrImageBitmapRow(bitmap, y);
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

bool KrImageIndexedExportRaw(const KrImageIndexed *indexed, KrStream &stream, uint32_t &r_byte_count) {
  // The narrowest of 1, 2, 4 or 8 bits that can number the colours: 5 colours step from 1 to 2 to
  // 4 and stop, since 16 >= 5.
  uint32_t bits = 1;
  while (bits < 8 && (1u << bits) < indexed->color_count) bits *= 2;
  std::vector<uint8_t> row((uint64_t(indexed->width) * bits + 7) / 8);
  uint32_t count = 0;
  for (uint32_t y = 0; y < indexed->height; ++y) {
    // Indexes are ORed in below, so bits of the previous row must go first; this also leaves the
    // padding after the last index zero.
    std::fill(row.begin(), row.end(), 0);
    const uint8_t *indexes = indexed->pixels + size_t(y) * indexed->stride;
    for (uint32_t x = 0; x < indexed->width; ++x) {
      const uint64_t bit = uint64_t(x) * bits;
      // The leftmost index takes the highest bits: at 2 bits, x = 3 starts at bit 6, giving byte 0
      // and shift 0. Each width divides 8, so no index straddles two bytes.
      row[bit / 8] |= uint8_t(indexes[x] << (8 - bits - bit % 8));
    }
    if (!row.empty() && KrStreamWriteItems(row.data(), 1, uint32_t(row.size()), &stream) != kKrIOStatusSuccess)
      return false;
    count += uint32_t(row.size());
  }
  r_byte_count = count;
  return true;
}

// Fails with nothing written when the bitmap has no exact palette form.
bool KrImageBitmapExportRawIndexed(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count) {
  KrImageIndexed *indexed;
  if (!KrImageBitmapToIndexedExact(bitmap, indexed)) return false;
  const bool written = KrImageIndexedExportRaw(indexed, stream, r_byte_count);
  KrImageFreeIndexed(indexed);
  return written;
}
