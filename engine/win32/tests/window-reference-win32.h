// A test window's pixels against a reference picture: the window read back
// as 0x00RRGGBB words, the reference PNG read, and the two compared with a
// tolerance. The reference is the window's own picture, written by
// window-reference.sh: with KR_REFERENCE_OUT set, a test prints its pixels
// instead of comparing them, and the script packs them into the PNG.
// Include after windows.h and gtest.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kr_test_reference {

inline std::string ReadFile(const std::string &path) {
  std::string bytes;
  if (FILE *file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
  }
  return bytes;
}

inline uint32_t BigEndian(const std::string &bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

}  // namespace kr_test_reference

// The window's pixels, rows top to bottom.
inline std::vector<uint32_t> KrTestReadWindow(HWND window, int32_t width, int32_t height) {
  HDC dc = GetDC(window);
  std::vector<uint32_t> drawn;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      drawn.push_back(uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour));
    }
  ReleaseDC(window, dc);
  return drawn;
}

// The reference as 0x00RRGGBB words, rows top to bottom; empty when it is
// not the 8-bit RGB PNG with unfiltered rows that the script writes. It is
// read by hand with zlib: libpng's error handling does not survive Winelib.
inline std::vector<uint32_t> KrTestReadReferencePng(const std::string &path, uint32_t &r_width,
                                                    uint32_t &r_height) {
  using kr_test_reference::BigEndian;
  const std::string bytes = kr_test_reference::ReadFile(path);
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
  const uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
  if (width == 0 || height == 0 || width > 4096 || height > 4096 || bytes[24] != 8 || bytes[25] != 2) return {};
  std::string packed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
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

// The pixels with a channel more than the tolerance off the reference's,
// and the first of them as "x,y".
inline int KrTestPixelsOff(const std::vector<uint32_t> &drawn, const std::vector<uint32_t> &reference, int32_t width,
                           int tolerance, std::string &r_first) {
  int off = 0;
  for (size_t index = 0; index < drawn.size() && index < reference.size(); ++index)
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((drawn[index] >> shift) & 0xFF) - int((reference[index] >> shift) & 0xFF)) <= tolerance)
        continue;
      if (off++ == 0) r_first = std::to_string(index % size_t(width)) + "," + std::to_string(index / size_t(width));
      break;
    }
  return off;
}

// The window's pixels against the picture at the path: a
// channel may be the tolerance off (the window's pixel format), and at most
// the given number of pixels may differ at all. While the reference is
// being written, the pixels are printed for the script instead.
inline void KrTestExpectReference(const std::vector<uint32_t> &drawn, int32_t width, int32_t height,
                                  const std::string &picture, int tolerance, int pixels_off) {
  if (std::getenv("KR_REFERENCE_OUT") != nullptr) {
    for (int32_t y = 0; y < height; ++y) {
      std::printf("pixels");
      for (int32_t x = 0; x < width; ++x) std::printf(" %06x", drawn[size_t(y) * size_t(width) + size_t(x)]);
      std::printf("\n");
    }
    return;
  }
  uint32_t read_width = 0, read_height = 0;
  const std::vector<uint32_t> reference =
      KrTestReadReferencePng(picture, read_width, read_height);
  ASSERT_EQ(read_width, uint32_t(width)) << picture;
  ASSERT_EQ(read_height, uint32_t(height)) << picture;
  std::string first;
  EXPECT_LE(KrTestPixelsOff(drawn, reference, width, tolerance, first), pixels_off) << "first at " << first;
}
