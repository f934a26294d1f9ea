// Each image decoder by itself, so that no input is spent on recognition:
// the first byte picks GIF 0, JPEG 1, BMP 2, a device-independent bitmap 3,
// XBM 4, XPM 5, netpbm 6, XWD 7, or 8 the JPEG size of bytes in memory. A
// decode that succeeds gives frames of the header's size whose transparency
// flags hold for their pixels.
#include <iterator>

#include "engine/images/image-jpeg.h"
#include "engine/images/image-loader.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

bool CreateBMP(KrStream &stream, KrImageLoader *&r_loader) { return KrImageLoaderCreateBMP(stream, true, r_loader); }
bool CreateDIB(KrStream &stream, KrImageLoader *&r_loader) { return KrImageLoaderCreateBMP(stream, false, r_loader); }

using Create = bool (*)(KrStream &, KrImageLoader *&);
const Create kDecoders[] = {KrImageLoaderCreateGIF, KrImageLoaderCreateJPEG, CreateBMP,
                            CreateDIB,              KrImageLoaderCreateXBM,  KrImageLoaderCreateXPM,
                            KrImageLoaderCreateNetPBM, KrImageLoaderCreateXWD};

void CheckFrame(const KrImageBitmap *bitmap, uint32_t width, uint32_t height) {
  if (bitmap == nullptr || bitmap->width != width || bitmap->height != height || bitmap->stride != width * 4)
    __builtin_trap();
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha != 255 && !bitmap->has_transparency) __builtin_trap();
      if (alpha != 255 && alpha != 0 && !bitmap->has_translucency) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  const KrFuzzInput input(bytes, length);
  if (input.size > UINT32_MAX) return 0;
  const uint32_t choice = input.choice % (std::size(kDecoders) + 1);
  if (choice == std::size(kDecoders)) {
    uint16_t width, height;
    (void)KrImageDataGetJPEGSize(input.data, uint32_t(input.size), width, height);
    return 0;
  }
  KrStream *stream = KrMemoryStreamCreateWithData(input.data, uint32_t(input.size));
  KrImageLoader *loader;
  if (kDecoders[choice](*stream, loader)) {
    uint32_t width = 0, height = 0;
    KrImageFrame *frames;
    uint32_t count;
    if (loader->getGeometry(width, height) && loader->takeFrames(frames, count)) {
      if (count == 0) __builtin_trap();
      for (uint32_t index = 0; index < count; ++index) CheckFrame(frames[index].bitmap, width, height);
      KrImageFreeFrames(frames, count);
    }
    loader->destroy();
  }
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
