// The PNG decoder alone, so that no input is spent on other formats: a
// decode that succeeds gives one frame of the header's size.
#include "engine/images/image-loader.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrStream *stream = KrMemoryStreamCreateWithData(data, uint32_t(size));
  KrImageLoader *loader;
  if (KrImageLoaderCreatePNG(*stream, loader)) {
    uint32_t width = 0, height = 0;
    KrImageFrame *frames;
    uint32_t count;
    if (loader->getGeometry(width, height) && loader->takeFrames(frames, count)) {
      if (count != 1 || frames[0].bitmap->width != width || frames[0].bitmap->height != height) __builtin_trap();
      KrImageFreeFrames(frames, count);
    }
    loader->destroy();
  }
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
