// The pixel work under every image export: the exact palette of a 512 x 512
// bitmap of 200 colours through the bucket hash beside a plain search of
// the palette per pixel, and premultiplication with red and blue in one
// lane beside a channel-by-channel division, and the decoding of an 8-bit
// BMP file beside a loop that only looks its indexes up. The ratio is ours
// over the plain loop's.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "engine/images/image-import.h"
#include "engine/images/image-indexed.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"

namespace {

constexpr uint32_t kSide = 512;

const KrBenchFoundation s_started;

KrImageBitmap *Picture(uint32_t alpha) {
  KrImageBitmap *bitmap;
  KrBenchCheck(KrImageBitmapCreate(kSide, kSide, bitmap));
  uint32_t seed = 7;
  for (uint32_t index = 0; index < kSide * kSide; ++index) {
    seed = seed * 1103515245 + 12345;
    bitmap->pixels[index] = alpha << 24 | ((seed >> 16) % 200) * 0x010305;
  }
  bitmap->has_transparency = alpha != 255;
  bitmap->has_translucency = alpha != 255 && alpha != 0;
  return bitmap;
}

// Each pixel looked up among the colours found so far, one by one.
uint32_t PlainPalette(const KrImageBitmap *bitmap, std::vector<uint32_t> &palette, std::vector<uint8_t> &indexes) {
  palette.clear();
  for (uint32_t index = 0; index < kSide * kSide; ++index) {
    const uint32_t pixel = bitmap->pixels[index];
    size_t found = 0;
    while (found < palette.size() && palette[found] != pixel) ++found;
    if (found == palette.size()) palette.push_back(pixel);
    indexes[index] = uint8_t(found);
  }
  return uint32_t(palette.size());
}

void BM_ExactPalette(benchmark::State &state) {
  KrImageBitmap *bitmap = Picture(255);
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indexes(kSide * kSide);
  KrImageIndexed *check;
  KrBenchCheck(KrImageBitmapToIndexedExact(bitmap, check));
  KrBenchCheck(check->color_count == PlainPalette(bitmap, palette, indexes));
  KrBenchCheck(std::memcmp(check->pixels, indexes.data(), indexes.size()) == 0);
  KrImageFreeIndexed(check);
  KrBenchBesideBaseline(
      state,
      [&] {
        KrImageIndexed *indexed;
        KrBenchCheck(KrImageBitmapToIndexedExact(bitmap, indexed));
        benchmark::DoNotOptimize(indexed->pixels[kSide * kSide - 1]);
        KrImageFreeIndexed(indexed);
      },
      [&] { benchmark::DoNotOptimize(PlainPalette(bitmap, palette, indexes)); });
  KrImageFreeBitmap(bitmap);
}
BENCHMARK(BM_ExactPalette);

void BM_Premultiply(benchmark::State &state) {
  KrImageBitmap *source = Picture(128);
  KrImageBitmap *bitmap;
  KrBenchCheck(KrImageBitmapCopy(source, bitmap));
  std::vector<uint32_t> plain(kSide * kSide);
  KrBenchBesideBaseline(
      state,
      [&] {
        std::memcpy(bitmap->pixels, source->pixels, plain.size() * 4);
        KrImageBitmapPremultiply(bitmap);
        benchmark::DoNotOptimize(bitmap->pixels[0]);
      },
      [&] {
        for (size_t index = 0; index < plain.size(); ++index) {
          const uint32_t pixel = source->pixels[index];
          const uint32_t alpha = pixel >> 24;
          uint32_t out = alpha << 24;
          for (uint32_t shift = 0; shift < 24; shift += 8)
            out |= (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
          plain[index] = out;
        }
        benchmark::DoNotOptimize(plain[0]);
      });
  KrImageFreeBitmap(bitmap);
  KrImageFreeBitmap(source);
}
BENCHMARK(BM_Premultiply);

// The file the BMP writer makes of the picture: a 54-byte header, the
// colour table and bottom-up rows of one index a pixel.
std::string BMPBytes(const KrImageBitmap *bitmap) {
  KrStream *stream = KrMemoryStreamCreate();
  uint32_t count;
  KrBenchCheck(KrImageBitmapExportBMP(bitmap, *stream, count));
  void *buffer;
  uint64_t length;
  KrBenchCheck(KrMemoryStreamTakeBuffer(stream, buffer, length) == kKrIOStatusSuccess);
  std::string bytes(static_cast<const char *>(buffer), size_t(length));
  std::free(buffer);
  return bytes;
}

void BM_DecodeBMP(benchmark::State &state) {
  KrImageBitmap *source = Picture(255);
  const std::string bytes = BMPBytes(source);
  const auto *file = reinterpret_cast<const uint8_t *>(bytes.data());
  uint32_t colors;
  std::memcpy(&colors, file + 46, 4);
  const uint8_t *table = file + 54;
  const uint8_t *rows = table + colors * 4;
  std::vector<uint32_t> plain(kSide * kSide);
  KrBenchBesideBaseline(
      state,
      [&] {
        KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
        KrImageBitmap *bitmap;
        KrBenchCheck(KrImageDecodeBitmap(*stream, bitmap, nullptr));
        benchmark::DoNotOptimize(bitmap->pixels[0]);
        KrImageFreeBitmap(bitmap);
        KrStreamClose(stream);
      },
      [&] {
        for (uint32_t y = 0; y < kSide; ++y) {
          const uint8_t *row = rows + size_t(kSide - 1 - y) * kSide;
          for (uint32_t x = 0; x < kSide; ++x) {
            const uint8_t *entry = table + row[x] * 4;
            plain[y * kSide + x] = 0xFF000000 | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
          }
        }
        benchmark::DoNotOptimize(plain[0]);
      });
  KrImageFreeBitmap(source);
}
BENCHMARK(BM_DecodeBMP);

}  // namespace

BENCHMARK_MAIN();
