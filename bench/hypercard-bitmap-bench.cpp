// A HyperCard card picture of 512 x 342 pixels whose every row is a literal
// row under the one-bit prefix transform with the row above, decoded
// through the table-driven decoder beside a plain loop that undoes the same
// transform bit by bit on the same rows. The ratio is the decoder's cost over the plain loop's.
#include <cstring>
#include <vector>

#include "bench/bench-support.h"
#include "engine/objects/hypercard-bitmap.h"

namespace {

constexpr uint32_t kWidth = 512, kHeight = 342, kRowBytes = kWidth / 8;

const KrBenchFoundation s_started;

// The compressed picture: the transform, then per row a literal row (0xC8:
// 64 bytes) of pseudo-random bits.
std::vector<uint8_t> Encoded() {
  std::vector<uint8_t> data = {0x8D};
  uint32_t seed = 12345;
  for (uint32_t row = 0; row < kHeight; ++row) {
    data.push_back(0xC0 | (kRowBytes / 8));
    for (uint32_t byte = 0; byte < kRowBytes; ++byte) {
      seed = seed * 1103515245 + 12345;
      data.push_back(static_cast<uint8_t>(seed >> 16));
    }
  }
  return data;
}

// The same rows decoded the plain way: each bit XORed with the decoded bit
// to its left, then the row XORed with the one above.
void DecodePlain(const std::vector<uint8_t> &data, std::vector<uint8_t> &rows) {
  for (uint32_t row = 0; row < kHeight; ++row) {
    uint8_t *line = rows.data() + row * kRowBytes;
    std::memcpy(line, data.data() + 2 + row * (kRowBytes + 1), kRowBytes);
    // The first row has no row above: the transform leaves it alone.
    if (row == 0) continue;
    uint32_t carry = 0;
    for (uint32_t byte = 0; byte < kRowBytes; ++byte) {
      uint32_t value = 0;
      for (int bit = 7; bit >= 0; --bit) {
        carry ^= (line[byte] >> bit) & 1;
        value |= carry << bit;
      }
      line[byte] = static_cast<uint8_t>(value);
    }
    const uint8_t *above = line - kRowBytes;
    for (uint32_t byte = 0; byte < kRowBytes; ++byte) line[byte] ^= above[byte];
  }
}

void BM_DecodeCardPicture(benchmark::State &state) {
  const std::vector<uint8_t> data = Encoded();
  std::vector<uint8_t> rows(kRowBytes * kHeight);
  // Both ways give the same picture.
  KrHyperCardBitmap check;
  KrBenchCheck(KrHyperCardDecodeBitmap(data.data(), static_cast<uint32_t>(data.size()), kWidth, kHeight, check));
  DecodePlain(data, rows);
  KrBenchCheck(std::memcmp(check.rows, rows.data(), rows.size()) == 0);
  KrHyperCardBitmapFree(check);
  KrBenchBesideBaseline(
      state,
      [&] {
        KrHyperCardBitmap bitmap;
        KrBenchCheck(KrHyperCardDecodeBitmap(data.data(), static_cast<uint32_t>(data.size()), kWidth, kHeight,
                                             bitmap));
        benchmark::DoNotOptimize(bitmap.rows[kRowBytes * kHeight - 1]);
        KrHyperCardBitmapFree(bitmap);
      },
      [&] {
        DecodePlain(data, rows);
        benchmark::DoNotOptimize(rows.back());
      });
}
BENCHMARK(BM_DecodeCardPicture);

}  // namespace

BENCHMARK_MAIN();
