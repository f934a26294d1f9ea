// What the drawing tests of stack windows share: the reference picture a
// test's window is checked against (an 8-bit RGB PNG with unfiltered rows,
// as the reference scripts write it), read by hand with zlib since libpng's
// error handling does not survive Winelib; the pixels printed for the
// script; and the count of pixels that differ.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string KrTestReadFile(const std::string &path) {
  std::string bytes;
  if (FILE *file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
  }
  return bytes;
}

inline uint32_t KrTestBigEndian(const std::string &bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// The reference as 0x00RRGGBB words, rows top to bottom; empty when it is
// not the PNG the scripts write.
inline std::vector<uint32_t> KrTestReadReferencePng(const std::string &path, uint32_t &r_width, uint32_t &r_height) {
  const std::string bytes = KrTestReadFile(path);
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
  const uint32_t width = KrTestBigEndian(bytes, 16), height = KrTestBigEndian(bytes, 20);
  if (width == 0 || height == 0 || width > 4096 || height > 4096 || bytes[24] != 8 || bytes[25] != 2) return {};
  std::string packed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = KrTestBigEndian(bytes, at);
    if (length > bytes.size() - at - 12) return {};
    if (bytes.compare(at + 4, 4, "IDAT") == 0) packed.append(bytes, at + 8, length);
    at += 12 + size_t(length);
  }
  const size_t row = 1 + size_t(width) * 3;
  std::vector<uint8_t> raw(row * height);
  uLongf raw_size = uLongf(raw.size());
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef *>(packed.data()), uLong(packed.size())) !=
          Z_OK ||
      raw_size != raw.size())
    return {};
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t *line = raw.data() + y * row;
    if (line[0] != 0) return {};
    for (uint32_t x = 0; x < width; ++x)
      pixels.push_back(uint32_t(line[1 + 3 * x]) << 16 | uint32_t(line[2 + 3 * x]) << 8 | line[3 + 3 * x]);
  }
  r_width = width;
  r_height = height;
  return pixels;
}

// The pixels as rows of hex words, which the reference script packs.
inline void KrTestPrintPixels(const std::vector<uint32_t> &pixels, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    std::printf("pixels");
    for (int32_t x = 0; x < width; ++x) std::printf(" %06x", pixels[size_t(y) * width + x]);
    std::printf("\n");
  }
}

// How many pixels have a channel more than the tolerance off; the first one
// at r_first as "x,y".
inline int KrTestPixelsOff(const std::vector<uint32_t> &drawn, const std::vector<uint32_t> &reference, int32_t width,
                           int tolerance, std::string &r_first) {
  int off = 0;
  for (size_t index = 0; index < drawn.size() && index < reference.size(); ++index)
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((drawn[index] >> shift) & 0xFF) - int((reference[index] >> shift) & 0xFF)) <= tolerance)
        continue;
      if (off++ == 0) r_first = std::to_string(index % width) + "," + std::to_string(index / width);
      break;
    }
  return off;
}
