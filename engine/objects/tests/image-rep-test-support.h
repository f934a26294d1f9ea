// Sources for the representation tests: drawing bytes (a header, scalars
// and opcodes as the graphics library plays them) and pixels for each form
// of the paint compressor.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kr_image_rep_test {

// A drawing of the size whose left half is filled red.
inline std::vector<uint8_t> RedHalfDrawing(float width, float height) {
  std::vector<uint8_t> out = {'B', 'X', 'D', 0};
  auto word = [&out](uint32_t w) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(w >> shift));
  };
  auto scalar = [&word](float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    word(w);
  };
  scalar(width);
  scalar(height);
  // Red fill, then the rectangle.
  const std::vector<float> scalars = {1, 0, 0, 1, 0, 0, width / 2, height};
  word(uint32_t(scalars.size()));
  for (float f : scalars) scalar(f);
  const std::vector<uint8_t> opcodes = {2, 1, 5, 0, 13, 0};
  word(uint32_t(opcodes.size()));
  out.insert(out.end(), opcodes.begin(), opcodes.end());
  return out;
}

// Pixels of three colours (the plane form), of twelve (indexes) and all
// distinct (true colour), each with one transparent pixel.
struct PaintedPixels {
  std::vector<uint32_t> three, twelve, many;
};
inline PaintedPixels PaintedPixelsOf(uint32_t count) {
  PaintedPixels painted;
  for (uint32_t index = 0; index < count; ++index) {
    painted.three.push_back(index == 5 ? 0 : 0xFF000000 | (index % 3) * 0x405060);
    painted.twelve.push_back(index == 2 ? 0 : 0xFF000000 | (index % 12) * 0x0A0B0C);
    painted.many.push_back(index == count - 1 ? 0 : 0xFF000000 | index * 0x010305);
  }
  return painted;
}

}  // namespace kr_image_rep_test
