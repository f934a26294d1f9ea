// The netpbm writers: colour pixels as binary PPM, the mask as binary PBM.
#include <cstdio>
#include <vector>

#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"

namespace {

// Fills the width and height into the format and counts the bytes once the stream has taken them:
// 640 by 480 as P6 makes 15.
bool WriteHeader(const char *format, const KrImageBitmap *bitmap, KrStream &stream, uint32_t &x_byte_count) {
  char header[64];
  const int length = std::snprintf(header, sizeof header, format, bitmap->width, bitmap->height);
  if (length <= 0 || KrStreamWriteItems(header, 1, uint32_t(length), &stream) != kKrIOStatusSuccess) return false;
  x_byte_count += uint32_t(length);
  return true;
}

bool WriteRow(const std::vector<uint8_t> &row, KrStream &stream, uint32_t &x_byte_count) {
  // A bitmap of width zero has empty rows, which succeed without touching the stream.
  if (row.empty()) return true;
  if (KrStreamWriteItems(row.data(), 1, uint32_t(row.size()), &stream) != kKrIOStatusSuccess) return false;
  x_byte_count += uint32_t(row.size());
  return true;
}

}  // namespace

// The count is handed out only after the last row; on failure r_byte_count keeps its old value,
// though the stream may already hold part of the image.
bool KrImageBitmapExportPPM(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count) {
  uint32_t count = 0;
  if (!WriteHeader("P6\n%u %u\n255\n", bitmap, stream, count)) return false;
  std::vector<uint8_t> row(size_t(bitmap->width) * 3);
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *pixels = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // Alpha sits in the top byte and is left out.
      row[x * 3] = uint8_t(pixels[x] >> 16);
      row[x * 3 + 1] = uint8_t(pixels[x] >> 8);
      row[x * 3 + 2] = uint8_t(pixels[x]);
    }
    if (!WriteRow(row, stream, count)) return false;
  }
  r_byte_count = count;
  return true;
}

bool KrImageBitmapExportPBM(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count) {
  uint32_t count = 0;
  if (!WriteHeader("P4\n%u %u\n", bitmap, stream, count)) return false;
  // Each row is padded to whole bytes: width 10 takes (10 + 7) / 8 = 2.
  std::vector<uint8_t> row((size_t(bitmap->width) + 7) / 8);
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *pixels = KrImageBitmapRow(bitmap, y);
    // The loop below only sets bits, so those of the row before must be cleared.
    std::fill(row.begin(), row.end(), 0);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // The leftmost pixel takes the top bit: x = 9 sets 0x40 in byte 1.
      if ((pixels[x] >> 24) != 0) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    if (!WriteRow(row, stream, count)) return false;
  }
  r_byte_count = count;
  return true;
}
