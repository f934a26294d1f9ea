// The run-length form of painted pixels: a stored record built from the
// input decodes within its bitmap or is refused, and bitmaps the input
// describes come back unchanged from their compressed form.
#include <cstring>
#include <vector>

#include "engine/images/image-compressed.h"
#include "engine/images/image-import.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Reader {
  const uint8_t *data;
  size_t size;
  uint32_t take(uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t index = 0; index < bytes && size > 0; ++index, ++data, --size)
      value |= uint32_t(*data) << (8 * index);
    return value;
  }
  // A block led by its 2-byte length, cut to what the input holds.
  std::vector<uint8_t> block() {
    const size_t length = std::min<size_t>(take(2), size);
    std::vector<uint8_t> bytes(data, data + length);
    data += length;
    size -= length;
    return bytes;
  }
};

uint8_t *Raw(std::vector<uint8_t> &bytes) { return bytes.empty() ? nullptr : bytes.data(); }

// A record of any layout whose sizes, colours and blocks the input gives.
void DecodeRecord(Reader input) {
  KrCompressedBitmap record = {};
  record.width = input.take(2);
  record.height = input.take(2);
  const uint32_t colors = input.take(1);
  const bool masked = (colors & 1) != 0;
  record.color_count = colors > 17 ? colors / 4 : colors;
  std::vector<KrColor> palette(record.color_count + 1);
  for (KrColor &color : palette) color = KrColor{uint16_t(input.take(2)), uint16_t(input.take(2)), 0};
  record.colors = palette.data();
  std::vector<uint8_t> data = input.block(), mask = input.block();
  record.data = Raw(data);
  record.data_size = uint32_t(data.size());
  if (masked) {
    record.mask = Raw(mask);
    record.mask_size = uint32_t(mask.size());
  }
  std::vector<std::vector<uint8_t>> planes;
  for (uint32_t index = 0; index < 8 && input.size > 0; ++index) planes.push_back(input.block());
  std::vector<uint8_t *> plane_blocks;
  std::vector<uint32_t> plane_sizes;
  for (auto &plane : planes) {
    plane_blocks.push_back(Raw(plane));
    plane_sizes.push_back(uint32_t(plane.size()));
  }
  record.planes = plane_blocks.empty() ? nullptr : plane_blocks.data();
  record.plane_sizes = plane_sizes.empty() ? nullptr : plane_sizes.data();
  record.plane_count = uint32_t(planes.size());
  KrImageFrame frame = {};
  if (KrCompressedBitmapDecompressRLE(&record, frame)) {
    if (frame.bitmap == nullptr || frame.bitmap->width != record.width || frame.bitmap->height != record.height)
      __builtin_trap();
    KrImageFreeBitmap(frame.bitmap);
  }
}

// A small bitmap of the input's pixels, with as few colours as it names.
void RoundTrip(Reader input) {
  const uint32_t width = input.take(1) % 40 + 1;
  const uint32_t height = input.take(1) % 40 + 1;
  const uint32_t colors = input.take(1);
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(width, height, bitmap)) __builtin_trap();
  for (uint32_t index = 0; index < width * height; ++index) {
    uint32_t pixel = input.take(colors < 64 ? 1 : 4);
    if (colors < 64) pixel = pixel % (colors + 1) == 0 ? 0 : 0xFF000000 | (pixel % (colors + 1)) * 0x010203;
    else pixel = (pixel >> 24) != 0 ? pixel | 0xFF000000 : 0;
    bitmap->pixels[index] = pixel;
  }
  KrImageBitmapCheckTransparency(bitmap);
  KrCompressedBitmap *compressed;
  if (!KrImageBitmapCompressRLE(bitmap, compressed)) __builtin_trap();
  KrImageFrame frame = {};
  if (!KrCompressedBitmapDecompressRLE(compressed, frame)) __builtin_trap();
  for (uint32_t index = 0; index < width * height; ++index) {
    if (frame.bitmap->pixels[index] != bitmap->pixels[index]) __builtin_trap();
  }
  KrImageFreeBitmap(frame.bitmap);
  KrCompressedBitmapFree(compressed);
  KrImageFreeBitmap(bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if ((input.choice & 1) == 0)
    DecodeRecord(Reader{input.data, input.size});
  else
    RoundTrip(Reader{input.data, input.size});
  KrFuzzDropError();
  return 0;
}
