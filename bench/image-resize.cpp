// image-resize INPUT OUTPUT QUALITY: decodes an image file with the engine's
// decoders, scales it to half its size at the resize quality (0 normal, 1
// good, 2 best) and writes it as PPM, so that the whole round can be timed
// as a process beside ImageMagick's convert -resize 50% to PPM. PPM keeps
// the time of a compressor out of both. Exits 1, saying why, at the first
// failure.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/images/image-import.h"
#include "engine/images/image-resample.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"
#include "foundation/foundation.h"

namespace {

bool Fail(const char *what, const char *path) {
  std::fprintf(stderr, "image-resize: %s: %s\n", what, path);
  return false;
}

bool ReadWhole(const char *path, std::string &r_bytes) {
  FILE *file = std::fopen(path, "rb");
  if (file == nullptr) return Fail("cannot open", path);
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) != 0) r_bytes.append(buffer, got);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read || Fail("cannot read", path);
}

bool WriteWhole(const char *path, const void *bytes, uint64_t length) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) return Fail("cannot create", path);
  const bool written = std::fwrite(bytes, 1, size_t(length), file) == length;
  return (std::fclose(file) == 0 && written) || Fail("cannot write", path);
}

bool Resize(const char *input, const char *output, uint32_t quality) {
  std::string bytes;
  if (!ReadWhole(input, bytes)) return false;
  if (bytes.size() > UINT32_MAX) return Fail("too large", input);
  KrStream *source = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  KrImageBitmap *bitmap = nullptr;
  const bool decoded = source != nullptr && KrImageDecodeBitmap(*source, bitmap, nullptr);
  KrStreamClose(source);
  if (!decoded) return Fail("not an image the engine reads", input);
  KrImageBitmap *half = nullptr;
  // A side of one pixel stays one pixel: no picture halves to nothing.
  const uint32_t width = bitmap->width > 1 ? bitmap->width / 2 : bitmap->width;
  const uint32_t height = bitmap->height > 1 ? bitmap->height / 2 : bitmap->height;
  const bool scaled = KrImageBitmapScale(bitmap, width, height, quality, half);
  KrImageFreeBitmap(bitmap);
  if (!scaled) return Fail("cannot scale (out of memory)", input);
  KrStream *stream = KrMemoryStreamCreate();
  uint32_t count = 0;
  const bool exported = stream != nullptr && KrImageBitmapExportPPM(half, *stream, count);
  KrImageFreeBitmap(half);
  void *buffer = nullptr;
  uint64_t length = 0;
  const bool taken = stream != nullptr && KrMemoryStreamTakeBuffer(stream, buffer, length) == kKrIOStatusSuccess;
  const bool written = exported && taken ? WriteWhole(output, buffer, length) : Fail("cannot encode PPM", output);
  std::free(buffer);
  return written;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4 || std::string(argv[3]).size() != 1 || argv[3][0] < '0' || argv[3][0] > '3') {
    std::fprintf(stderr, "usage: image-resize INPUT OUTPUT QUALITY(0-3)\n");
    return 2;
  }
  if (!KrInitialize()) {
    std::fprintf(stderr, "image-resize: the foundation did not start\n");
    return 1;
  }
  const bool done = Resize(argv[1], argv[2], uint32_t(argv[3][0] - '0'));
  KrFinalize();
  return done ? 0 : 1;
}
