// What the drawing tests against a reference picture share: a stack painted
// into a real window and read back from the window's pixels, the reference
// PNG read by hand, the count of pixels off by more than a tolerance, and
// the expectation the tests make of them.
// With the variable named by the test set, the pixels are printed as rows of
// hex words instead, for the reference script to pack into the PNG.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/stack.h"
#include "engine/win32/stack-paint-win32.h"

namespace kr_reference {

inline KrStack *s_shown = nullptr;

inline LRESULT CALLBACK StackWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT || s_shown == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  KrWin32PaintStackWindow(window, s_shown);
  return 0;
}

inline uint32_t Rgb(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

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

}  // namespace kr_reference

// The stack painted by a popup window of the size, as 0x00RRGGBB words,
// rows top to bottom.
inline std::vector<uint32_t> KrTestPaintStackWindow(KrStack *stack, int32_t width, int32_t height) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = kr_reference::StackWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrTestReferenceWindow";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"KrTestReferenceWindow", L"reference", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return {};
  kr_reference::s_shown = stack;
  ShowWindow(window, SW_SHOWNA);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  std::vector<uint32_t> drawn;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) drawn.push_back(kr_reference::Rgb(GetPixel(dc, x, y)));
  ReleaseDC(window, dc);
  DestroyWindow(window);
  kr_reference::s_shown = nullptr;
  return drawn;
}

// The reference as 0x00RRGGBB words, rows top to bottom; empty when it is
// not the 8-bit RGB PNG with unfiltered rows that the scripts write. It is
// read by hand with zlib: libpng's error handling does not survive Winelib.
inline std::vector<uint32_t> KrTestReadReferencePng(const std::string &path, uint32_t &r_width,
                                                    uint32_t &r_height) {
  using kr_reference::BigEndian;
  const std::string bytes = kr_reference::ReadFile(path);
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

// Prints the pixels for the reference script and answers true when the
// variable is set; the test then compares nothing.
inline bool KrTestPrintReferencePixels(const char *variable, const std::vector<uint32_t> &drawn, int32_t width,
                                       int32_t height) {
  if (std::getenv(variable) == nullptr) return false;
  for (int32_t y = 0; y < height; ++y) {
    std::printf("pixels");
    for (int32_t x = 0; x < width; ++x) std::printf(" %06x", drawn[size_t(y) * width + x]);
    std::printf("\n");
  }
  return true;
}

// How many pixels have a channel off by more than the tolerance, and where
// the first of them is ("x,y").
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

// Paints the stack and expects the picture in the tests' folder: at most
// most_off pixels with a channel off by more than the tolerance. With the
// variable set it prints the pixels for the reference script instead.
inline void KrTestExpectReferencePicture(KrStack *stack, int32_t width, int32_t height, const char *picture,
                                         const char *variable, int tolerance, int most_off) {
  const std::vector<uint32_t> drawn = KrTestPaintStackWindow(stack, width, height);
  ASSERT_EQ(drawn.size(), size_t(width) * height);
  if (KrTestPrintReferencePixels(variable, drawn, width, height)) return;
  uint32_t reference_width = 0, reference_height = 0;
  const std::vector<uint32_t> reference = KrTestReadReferencePng(
      std::string(KR_WIN32_TESTS_DIR) + "/" + picture, reference_width, reference_height);
  ASSERT_EQ(reference_width, uint32_t(width));
  ASSERT_EQ(reference_height, uint32_t(height));
  std::string first;
  EXPECT_LE(KrTestPixelsOff(drawn, reference, width, tolerance, first), most_off) << "first at " << first;
}
