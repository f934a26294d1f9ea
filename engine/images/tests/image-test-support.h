// What the image tests share: bitmaps from pixel lists, the bytes a writer
// puts into a memory stream, and running a real tool over files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/stream.h"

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

}  // namespace kr_image_test
