// What the image tests share: the foundation started, bitmaps from pixel lists, the bytes a writer
// puts into a memory stream, and running a real tool over files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-import.h"
#include "engine/runtime/stream.h"
#include "foundation/tests/foundation-fixture.h"

namespace kr_image_test {

struct BitmapHolder {
  KrImageBitmap *bitmap = nullptr;
  ~BitmapHolder() { KrImageFreeBitmap(bitmap); }
};

inline KrImageBitmap *MakeBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels) {
  KrImageBitmap *bitmap = nullptr;
  EXPECT_TRUE(KrImageBitmapCreate(width, height, bitmap));
  if (bitmap == nullptr) return nullptr;
  for (size_t index = 0; index < pixels.size() && index < size_t(width) * height; ++index)
    bitmap->pixels[index] = pixels[index];
  for (uint32_t pixel : pixels) {
    const uint32_t alpha = pixel >> 24;
    if (alpha != 255) bitmap->has_transparency = true;
    if (alpha != 255 && alpha != 0) bitmap->has_translucency = true;
  }
  return bitmap;
}

// The bytes write(stream) leaves in a fresh memory stream; empty when it
// fails, with *r_ok false.
template <typename Write>
std::string WrittenBytes(Write write, bool *r_ok = nullptr) {
  KrStream *stream = KrMemoryStreamCreate();
  const bool ok = write(*stream);
  if (r_ok != nullptr) *r_ok = ok;
  void *buffer = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(KrMemoryStreamTakeBuffer(stream, buffer, length), kKrIOStatusSuccess);
  std::string bytes(static_cast<const char *>(buffer), size_t(length));
  std::free(buffer);
  return ok ? bytes : std::string();
}

inline std::string TempPath(const std::string &name) {
  const char *folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr ? folder : "/tmp") + "/kr-image-" + std::to_string(getpid()) + "-" + name;
}

inline void WriteFile(const std::string &path, const std::string &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline std::string ReadFile(const std::string &path) {
  std::string bytes;
  FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) != 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// The standard output of a shell command; empty when it fails.
inline std::string CommandOutput(const std::string &command) {
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) != 0) output.append(buffer, got);
  if (pclose(pipe) != 0) output.clear();
  return output;
}

// The bitmap decoded from bytes, or null.
inline KrImageBitmap *DecodeBytes(const std::string &bytes, KrImageMetadata *r_metadata = nullptr) {
  KrStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  KrImageBitmap *bitmap = nullptr;
  if (!KrImageDecodeBitmap(*stream, bitmap, r_metadata)) bitmap = nullptr;
  KrStreamClose(stream);
  return bitmap;
}

// The pixels as bytes red, green, blue and alpha, as ImageMagick's "rgba:"
// gives them.
inline std::string RGBA(const KrImageBitmap *bitmap) {
  std::string bytes;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      bytes += char(row[x] >> 16);
      bytes += char(row[x] >> 8);
      bytes += char(row[x]);
      bytes += char(row[x] >> 24);
    }
  }
  return bytes;
}

// What ImageMagick reads from an image file, as 8-bit RGBA, with fully
// transparent pixels as 0 (as the decoders give them).
inline std::string MagickRGBA(const std::string &path) {
  std::string bytes = CommandOutput("convert '" + path + "' -depth 8 rgba:-");
  for (size_t at = 0; at + 3 < bytes.size(); at += 4) {
    if (bytes[at + 3] == 0) bytes.replace(at, 4, 4, '\0');
  }
  return bytes;
}

// The largest difference of any channel; SIZE_MAX when the lengths differ.
inline size_t LargestDifference(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return SIZE_MAX;
  size_t largest = 0;
  for (size_t at = 0; at < a.size(); ++at) {
    const int difference = int(uint8_t(a[at])) - int(uint8_t(b[at]));
    largest = std::max<size_t>(largest, size_t(difference < 0 ? -difference : difference));
  }
  return largest;
}

// Runs a shell command, failing the test when it fails.
inline void Shell(const std::string &command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A bitmap of many colours, opaque unless alpha says otherwise.
inline KrImageBitmap *Gradient(uint32_t width, uint32_t height, uint32_t alpha = 255) {
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      pixels.push_back(alpha << 24 | ((x * 255 / std::max(width - 1, 1u)) << 16) |
                       ((y * 255 / std::max(height - 1, 1u)) << 8) | ((x + y) * 37 & 0xFF));
  }
  return MakeBitmap(width, height, pixels);
}

// A folder of its own for a test's files, removed at the end.
struct TempFolder {
  std::string path;
  TempFolder() : path(TempPath("folder")) { Shell("rm -rf '" + path + "' && mkdir -p '" + path + "'"); }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string operator/(const std::string &name) const { return path + "/" + name; }
};

}  // namespace kr_image_test
